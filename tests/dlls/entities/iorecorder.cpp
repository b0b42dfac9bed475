/*
 * Binds the recorder's inputs to their handlers and registers its class name.
 */
#include "iotestfixture.h"

DATADESC_BEGIN(CIoRecorder)
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Record", InputRecord),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ClearQueue", InputClearQueue),
DATADESC_END(CIoRecorder)

ENTITY_FACTORY(test_io_recorder, CIoRecorder);
