// The adapter's text screen as the terminal host shows it: 80 x 25 cells of
// a character byte and an attribute byte.
#pragma once

#include "platform/pc_map.h"

constexpr int kScreenRows = TEXT_ROWS;
constexpr int kScreenCols = TEXT_COLUMNS;
constexpr int kScreenBytes = kScreenRows * kScreenCols * 2;
