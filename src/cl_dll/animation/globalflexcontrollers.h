// The flex controllers known to the client by name, shared by every flexing
// entity: a model's controllers and an expression file's controllers that
// share a name share one index. The value table, as long as the name table, is
// the scratch area in which one entity at a time builds its controller values.
#pragma once

constexpr int MAX_GLOBAL_FLEX_CONTROLLERS = 256;

// The index of the name (regardless of case), added when new; -1, with one
// warning, once the table is full or for no name.
int AddGlobalFlexController(const char *pszName);
int GlobalFlexControllerCount();
// The name of an index; null outside the table.
const char *GlobalFlexControllerName(int index);

// The value table: MAX_GLOBAL_FLEX_CONTROLLERS values.
float *GlobalFlexControllerValues();
void ClearGlobalFlexControllerValues();
