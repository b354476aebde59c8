// Listed under Tools > Macros: empties the Script output window.
Init()
{
    debug.clear();
    debug.printL("Output cleared");
}
