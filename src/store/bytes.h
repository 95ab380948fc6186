// The numbers of the store's data files and key files, low byte first: the program's one byte
// coding (platform/coding.h) under the store's own names.
#pragma once

#include "platform/coding.h"

namespace qm::store {

using platform::Get16;
using platform::Get24;
using platform::kMax24;
using platform::Put16;
using platform::Put24;

}  // namespace qm::store
