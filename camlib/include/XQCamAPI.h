/* Camera driver library of the raw-sensor document camera: plain C interface. */
#ifndef XQCAMAPI_H
#define XQCAMAPI_H

#include "zel/wintypes.h"

#endif
