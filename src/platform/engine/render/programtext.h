// The GLSL files of engine/render/programs/, built into the host.
#pragma once

// The text of a program file by its name ("NAME.vert", "NAME.frag"); null when
// there is no such file.
const char *FindProgramText(const char *pszFileName);
