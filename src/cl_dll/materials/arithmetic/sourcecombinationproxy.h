// CSourceCombinationProxy: the function proxies that combine their sources
// in the result's kind: floats (stored as the result's float or component),
// vectors (component by component over the first three, the fourth taken
// from the first source), or integers, which each proxy stores in its own
// way. Results of other kinds are left alone.
#pragma once

#include "cl_dll/materials/framework/functionproxy.h"

class CSourceCombinationProxy : public CFunctionProxy
{
public:
	void OnBind(void *pBindData) override;

protected:
	// One component of a vector result (b is 0 without a second source).
	virtual float Combine(float a, float b) const = 0;
	// A float result; Combine unless the proxy treats floats apart.
	virtual float CombineFloats(float a, float b) const { return Combine(a, b); }
	// An integer result.
	virtual void StoreIntegers(int a, int b) = 0;

private:
	void CombineVectors(int nVecSize);
};
