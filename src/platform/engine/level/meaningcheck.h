// The level check that reads a level's meaning against the server library's
// classes: an unknown class, a "target" or an output's receiver that no entity
// has, an input its receiver has not, a key value that does not read as its
// type. Each fault is one line "maps/NAME.map:LINE: ...".
#pragma once

class CLevel;
class IEntityClassCatalog;

// Prints the level's faults as warnings and returns their count.
int ReportMeaningFaults(const CLevel &level, const IEntityClassCatalog &catalog);
