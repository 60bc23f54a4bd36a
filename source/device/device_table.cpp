/*
 * Builds a fresh table by value, so each caller owns its copy.
 */
#include "source/device/device_table.h"

Device_table default_device_table()
{
    return {
        {KIND_CALCULATOR, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID, EMULATOR_SOCKET_BASE},
        {KIND_RF_DONGLE,  MAKER_VENDOR_ID, DONGLE_PRODUCT_ID,     nullptr},
    };
}
