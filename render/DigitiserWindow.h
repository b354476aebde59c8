#pragma once

// The map digitiser's window as the view holds it while it is open.
class DigitiserWindow
{
public:
    virtual ~DigitiserWindow() = default;
};
