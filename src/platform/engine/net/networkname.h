// The name of a networked class, table or property as text: tables and
// properties may leave their names out, which reads as the empty name.
#pragma once

inline const char *NetworkNameOf(const char *pszName)
{
	return pszName ? pszName : "";
}
