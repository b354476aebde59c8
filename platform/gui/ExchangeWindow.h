#pragma once

#include "platform/gui/DataExchange.h"

#include <type_traits>
#include <utility>

namespace platform
{

// A window (dialog or property page) whose members are bound to its controls
// in its constructor, e.g. Bind(IDC_SPEED, speed_, 0.0f, 200.0f). The toolkit's
// transfers run the bindings: filling when the window is initialised, saving
// when OK is pressed.
template <class Window> class ExchangeWindow : public Window, private DataExchange
{
public:
    template <typename... Args>
    explicit ExchangeWindow(Args&&... args)
        : Window(std::forward<Args>(args)...), DataExchange(static_cast<wxWindow&>(*this))
    {
    }

    // Event binding and member binding share the name: a control id (an int
    // or an enumerator) picks the member binding, an event type the toolkit's.
    using Window::Bind;

    template <typename Id, typename Value, typename... Limits>
    requires std::is_integral_v<Id> || std::is_enum_v<Id>
    void Bind(Id id, Value& value, Limits... limits)
    {
        DataExchange::Bind(static_cast<int>(id), value, limits...);
    }

    using DataExchange::BindFileName;
    using DataExchange::BindRadio;
    using DataExchange::BindSelectedText;
    using DataExchange::BindSelection;

    bool TransferDataToWindow() override
    {
        if (!Window::TransferDataToWindow())
        {
            return false;
        }
        ToWindow();
        return true;
    }

    bool TransferDataFromWindow() override { return Window::TransferDataFromWindow() && FromWindow(); }
};

} // namespace platform
