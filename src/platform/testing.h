// The platform's test doubles in one include: scripted keyboard, manual clock, capturing
// printer, in-memory and fault-injecting file systems.
#pragma once

#include "platform/capturing_printer.h"
#include "platform/faulty_file_system.h"
#include "platform/manual_clock.h"
#include "platform/memory_file_system.h"
#include "platform/scripted_keyboard.h"
