// The check that a file name used below a directory really stays there: its
// words (no absolute path, no ".." part) and, on the disk, the place it leads to
// once symbolic links are followed.
#pragma once

#include "qstdlib/qstdlib_api.h"

// True when the relative path passes Q_StaysInsideDirectory and the real path
// (links resolved) of the directory joined with it lies inside the directory's
// own real path. For a path that does not exist yet the nearest part of it that
// does exists is checked, so a file about to be created is judged by the
// directory it would be created in; a link that leads nowhere is refused.
QSTDLIB_API bool Q_RealPathStaysInsideDirectory(const char *pDirectory, const char *pRelative);
