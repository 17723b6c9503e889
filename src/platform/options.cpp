/*
 * Defines the one process-wide options object, starting from its header's defaults.
 */
#include "platform/options.h"

namespace platform {
Options options;
}
