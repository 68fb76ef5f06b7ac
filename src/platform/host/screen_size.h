// The adapter's text screen as the terminal host shows it: 80 x 25 cells of
// a character byte and an attribute byte.
#pragma once

#include "platform/pc_map.h"

constexpr int kScreenRows = TEXT_ROWS;
constexpr int kScreenCols = TEXT_COLUMNS;
constexpr int kScreenBytes = kScreenRows * kScreenCols * 2;

// The fewest rows that show the screen: all of it but its last row, only
// background in the main menu and the chooser's bottom edge with its key
// line.  Most terminals start at 24 rows.
constexpr int kLeastRows = kScreenRows - 1;
