// Received values stored in a client object: each value goes through the
// receive data-table proxies of its nested tables, then the value proxy of
// its receive property (an array's elements one by one after its length).
// The values must have been parsed (checked) against the same class.
#pragma once

#include "engine/net/snapshotparser.h"

class CBitReader;
struct NetClass;

// Reads each value at its start bit and stores it under pBase, the client
// object's data-table base; objectID goes to the proxies.
void StoreEntityValues(const NetClass &netClass, const ParsedValue *pValues, int nValues, CBitReader &reader,
					   void *pBase, int objectID);
