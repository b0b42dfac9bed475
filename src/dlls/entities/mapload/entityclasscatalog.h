// The catalog of the entity classes the library makes, read from their
// factories and data descriptions; the engine asks for it by interface name.
#pragma once

#include "interfaces/ientityclasscatalog.h"

IEntityClassCatalog *EntityClassCatalog();
