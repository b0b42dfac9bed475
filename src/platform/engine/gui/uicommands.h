// The host's UI commands:
//   ui_tree: prints every panel tree (the surface's root first, then any other
//     panel without a parent), one line per panel, two spaces of indent per level:
//       panel HANDLE "NAME" class CLASS bounds X Y W H visible 0|1 popup 0|1 z Z alpha A
//     with the position relative to the parent (a popup's on the screen) and A the
//     panel's "alpha" as it answers RequestInfo (255 when it does not answer);
//   ui_clipboard: prints the UI's clipboard on one line,
//       ui_clipboard: "TEXT"
//     (\r, \n, \" and \\ for carriage return, line feed, quote and backslash,
//     '?' for another control character), or "ui_clipboard: empty";
//   ui_testpanel NAME X Y W H (cheat): hangs a test panel (CTestPanel) below the
//     surface's root panel.
#pragma once

class CHostConsole;

void RegisterGuiCommands(CHostConsole &console);
