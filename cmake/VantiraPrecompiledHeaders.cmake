# Precompiled headers: the headers nearly every file of a group of targets
# includes, parsed once per group. One target of each group makes the header
# and the others with the same flags reuse it (vantira_reuse_pch), since a
# sanitizer build's .gch file takes a hundred megabytes and more. gcc refuses
# (and -Winvalid-pch reports) a header made with other macros that it uses, so
# a group shares its definitions.

# The standard headers most files of the game code include.
set(VANTIRA_PCH_STANDARD_HEADERS <algorithm> <cmath> <cstddef> <cstdint> <cstdio> <cstring> <memory> <string>
    <vector>)

# The server's code (GAME_DLL): the entity base, the player, the engine's
# services and the utilities around them.
set(VANTIRA_PCH_SERVER_HEADERS ${VANTIRA_PCH_STANDARD_HEADERS}
  [["ostrum0/dbg.h"]]
  [["ostrum1/convar/convar.h"]]
  [["ostrum1/mathlib/mathroutines.h"]]
  [["qstdlib/strtools.h"]]
  [["interfaces/iqengineserver.h"]]
  [["dlls/entities/util/engineservices.h"]]
  [["dlls/entities/base/baseentity.h"]]
  [["dlls/entities/util/util.h"]]
  [["dlls/entities/mapload/entityfactory.h"]]
  [["dlls/entities/list/entitylist.h"]]
  [["dlls/player/baseplayer.h"]]
  [["dlls/gameinterface/gamerules/gamerules.h"]])

# The client's code (CLIENT_DLL): the client entity base and the engine's services.
set(VANTIRA_PCH_CLIENT_HEADERS ${VANTIRA_PCH_STANDARD_HEADERS}
  [["ostrum0/dbg.h"]]
  [["ostrum1/convar/convar.h"]]
  [["interfaces/iqengineclient.h"]]
  [["cl_dll/clientframework/clientengineservices.h"]]
  [["cl_dll/clientframework/baseentity/c_baseentity.h"]])

# The test executables: the test framework and the standard library. Nothing
# here reads GAME_DLL, CLIENT_DLL or the tests' path definitions, so every test
# executable can use the same header whichever of those it defines.
set(VANTIRA_PCH_TEST_HEADERS ${VANTIRA_PCH_STANDARD_HEADERS}
  <gtest/gtest.h> <filesystem> <fstream> <sstream> <stdexcept>
  [["ostrum0/dbg.h"]]
  [["ostrum1/interface/interface.h"]])

# Makes <target> the owner of a precompiled header of the given headers.
function(vantira_make_pch target)
  target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# Lets <target> compile with the precompiled header of <owner>.
function(vantira_reuse_pch target owner)
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
