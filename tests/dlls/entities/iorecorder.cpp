#include "iotestfixture.h"

BEGIN_DATADESC(CIoRecorder)
	DEFINE_INPUTFUNC(FIELD_INPUT, "Record", InputRecord),
	DEFINE_INPUTFUNC(FIELD_VOID, "ClearQueue", InputClearQueue),
END_DATADESC(CIoRecorder)

ENTITY_FACTORY(test_io_recorder, CIoRecorder);
