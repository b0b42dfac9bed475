// The lines "draw_list" prints for a recorded frame:
//
//   draw_list: frame F, tick T, screen W x H, V views, N items, D dropped
//   view ID: 3-D|2-D target "NAME" viewport X Y W H origin X Y Z angles P Y R
//     fov F z NEAR FAR clear none|colour|depth|colour+depth R G B A
//     item I: KIND scope "S" material "M" shader "S" program "P" entity E
//     model M leaf L bones B modulation R G B blend A mode opaque|alpha|
//     additive|modulate vertices N bounds X Y Z X Y Z text "T"
//
// (each view and item on one line; items indented by two spaces, numbered in
// their view's draw order; a clear item's line goes on with what it clears:
// " clear colour|depth|colour+depth R G B A rect X Y W H"). Numbers print as
// printf's %g; quotes and backslashes inside quoted text are escaped with a
// backslash, line breaks as \n. With a filter, only the items whose kind,
// scope or material contains it are listed (each view's line still is), and
// the first line ends with ", M match "FILTER"".
#pragma once

#include "engine/render/drawlist.h"

#include <string>
#include <vector>

std::vector<std::string> DrawListLines(const DrawFrame_t &frame, const std::string &filter);
