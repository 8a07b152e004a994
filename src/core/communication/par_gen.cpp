/*
 * Holds the fixed item texts of the three drop-down lists; each is built once as a function-local
 * static, so every caller gets the same array.
 */
#include "core/communication/par_gen.h"

const std::array<const char *, 2> &bacnetTypeItems()
{
    static const std::array<const char *, 2> items{"BACnet/IP", "BACnet MS/TP"};
    return items;
}

const std::array<const char *, 6> &baudrateItems()
{
    static const std::array<const char *, 6> items{"9600", "19200", "38400", "57600", "76800", "115200"};
    return items;
}

const std::array<const char *, 3> &parityItems()
{
    static const std::array<const char *, 3> items{"NONE", "ODD", "EVEN"};
    return items;
}
