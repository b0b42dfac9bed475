/*
 * Answers with a constant 1; no state is consulted.
 */
#include "ostrum1/memory/memoverride.h"

int MemOverrideLinked()
{
	return 1;
}
