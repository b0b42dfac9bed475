// How the proxies find their material's variables: the variable of the name
// when the material has it, null when it does not (the material system says
// so itself when asked to complain).
#pragma once

// The most components a vector variable has.
constexpr int MAX_VAR_COMPONENTS = 4;

class IQMaterial;
class IQMaterialVar;

IQMaterialVar *FindMaterialVar(IQMaterial *pMaterial, const char *pszName, bool bComplain);
// A variable the proxy only writes: the material's file need not set it (it
// is undefined until the first write); null only for an empty name.
IQMaterialVar *FindWrittenMaterialVar(IQMaterial *pMaterial, const char *pszName, bool bComplain);
