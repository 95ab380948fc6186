// The platform's test doubles in one include: scripted keyboard, manual clock, capturing
// printer, in-memory and fault-injecting file systems.
#pragma once

#include "platform/memory_file_system.h"
#include "testing/capturing_printer.h"
#include "testing/faulty_file_system.h"
#include "testing/manual_clock.h"
#include "testing/scripted_keyboard.h"
