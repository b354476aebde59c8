// An extension module for the binding's tests: it counts the calls it gets
// and what the program's callback answered.

#include <cstdint>

namespace
{

struct Calls
{
    int init = 0;
    int terminate = 0;
    int close = 0;
    int registered = 0;
    std::int32_t callbackAnswer = 0;
};

Calls calls;

} // namespace

extern "C"
{

void VRNEMInit()
{
    ++calls.init;
}

void VRNEMTerminate()
{
    ++calls.terminate;
}

void VRNEMClose()
{
    ++calls.close;
}

void VRNEMRegisterCallback(std::int32_t (*callback)(std::int16_t, std::int32_t, std::int32_t))
{
    ++calls.registered;
    calls.callbackAnswer = callback(7, 1, 2);
}

// Read by the tests: init, terminate, close, registered, callback answer.
void VRNEMStubCalls(std::int32_t* out)
{
    out[0] = calls.init;
    out[1] = calls.terminate;
    out[2] = calls.close;
    out[3] = calls.registered;
    out[4] = calls.callbackAnswer;
}
}
