#include "XQCamAPI.h"
