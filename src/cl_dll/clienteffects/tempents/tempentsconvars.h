// The console variables of the local temporary-entity pool.
#pragma once

class ConVar;

// "cl_ejectbrass": 0 ejects no shells.
extern ConVar cl_ejectbrass;
// "func_break_max_pieces": the most gibs one break model makes.
extern ConVar func_break_max_pieces;
