// Memory the composite property builders hand out: copied names, property
// arrays, tables and vector-list records live for the library's lifetime and
// are released at its exit; and the fixed element names "000" .. "255".
#pragma once

#include "ostrum1/network/sendprop.h"

constexpr int SENDPROP_MAX_ELEMENTS = 256;

// The element's index as three digits; iElement is 0 .. SENDPROP_MAX_ELEMENTS - 1.
const char *SendPropElementName(int iElement);

const char *SendPropStore_KeepName(const char *pszName);
SendProp *SendPropStore_NewProps(int nProps);
SendPropTable *SendPropStore_NewTable();
SendPropVectorListExtra *SendPropStore_NewVectorListExtra();
