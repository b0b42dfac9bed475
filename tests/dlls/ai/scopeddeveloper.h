// Raises the developer message level for a test's length, so that the
// developer console messages it checks are printed.
#pragma once

#include "ostrum0/dbg.h"

class CScopedDeveloper
{
public:
	CScopedDeveloper() : m_nPrevious(GetDeveloperLevel()) { SetDeveloperLevel(2); }
	~CScopedDeveloper() { SetDeveloperLevel(m_nPrevious); }
	CScopedDeveloper(const CScopedDeveloper &) = delete;
	CScopedDeveloper &operator=(const CScopedDeveloper &) = delete;

private:
	int m_nPrevious;
};
