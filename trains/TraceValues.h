#pragma once

class CTrain;

// What the driven train publishes for the trace window's plots while the
// view follows it, each on a 0..100 scale.
struct CabTraceValues
{
    int brake = 0;
    int speed = 0;
    // 100 when the train has no limit.
    int limit = 0;
    int power = 0;
    // A steam engine's boiler pressure against its stock's working
    // pressure, else the engine revolutions.
    int engine = 0;
};
extern CabTraceValues PublishedCabTrace;

// The values of the train driven from its cab window.
CabTraceValues ReadCabTrace(const CTrain& train);
// The values of a train the program drives: its limit is the speed the
// driver was allowed this tick, its power the combined lever where the
// stock has one.
CabTraceValues ReadDriverTrace(CTrain& train, float permitted);
