// Memory the composite receive-property builders hand out: the generated
// property arrays, tables and vector-list records live for the library's
// lifetime. Generated names come from the send side's store, which keeps names
// the same way, with its fixed element names "000" .. "255".
#pragma once

#include "interfaces/recvtable.h"

struct RecvPropVectorListExtra;

RecvPropDesc *RecvPropStore_NewProps(int nProps);
RecvPropTable *RecvPropStore_NewTable();
RecvPropVectorListExtra *RecvPropStore_NewVectorListExtra();
