// What the customer entry screen (screen 4) shows: the current customer in fields 1-13 and the
// twelve-row customer list below it.
#pragma once

#include <string>
#include <string_view>

#include "shell/program.h"

namespace qm::customers {

// Fields of screen 4.
inline constexpr int kCustomerScreen = 4;
inline constexpr int kFirstListField = 15;  // the list's first row; one field per row
inline constexpr int kLastListField = 26;
inline constexpr int kCommandLineField = 27;

// One row of the customer list (76 characters): the record's positions 1-30, two blanks,
// positions 32-65, two blanks, positions 98-100, "-", positions 101-104.
std::string CustomerListLine(std::string_view record);

// Unpacks the current customer's record into Program::CustomerFields and writes fields 1-13.
void ShowCurrentCustomer(shell::Program& p);

// Lists the current customer and the eleven that follow it in fields 15-26, then puts the
// customer file back on the current customer (or on the first customer when that one is gone).
// With no current customer the list is blank and the file is not touched.
void FillCustomerList(shell::Program& p);

// Screen 4 painted afresh with the current customer and the list.
void Repaint(shell::Program& p);

// Writes the fields 1 to `last` of Program::CustomerFields into their screen fields.
void WriteCustomerFields(shell::Program& p, int last);

}  // namespace qm::customers
