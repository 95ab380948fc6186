// The six stored screens as one ScreenImage table (format in image_coder.h), compiled at build
// time from the sources in pictures/.
#pragma once

#include <cstdint>
#include <span>

namespace qm::screen {

// Screen numbers of the stored images, 1-based in table order.
constexpr int kHelpScreen = 1;
constexpr int kRegisterScreen = 2;
constexpr int kInventoryScreen = 3;
constexpr int kCustomerScreen = 4;
constexpr int kGeneralPage = 5;
constexpr int kConfigScreen = 6;
constexpr int kStoredScreenCount = 6;

// The whole table, end mark included.
std::span<const uint8_t> StoredScreenImages();

}  // namespace qm::screen
