// The precache registry: functions run, newest first, when the world entity
// precaches. The client registers none so far, so a run does nothing.
#pragma once

using PrecacheRegistrationFn = void (*)(void *pArgument);

// Adds the function with its argument at the head of the list.
void RegisterPrecache(PrecacheRegistrationFn pfnPrecache, void *pArgument);
// Calls every registered function with its argument, newest first.
void RunPrecacheRegistrations();
