// The platform's test doubles in one include: scripted keyboard, manual clock, capturing
// printer, in-memory and fault-injecting file systems.
#pragma once

#include "doubles/capturing_printer.h"
#include "doubles/faulty_file_system.h"
#include "doubles/manual_clock.h"
#include "doubles/scripted_keyboard.h"
#include "platform/memory_file_system.h"
