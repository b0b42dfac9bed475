#include "cl_dll/hud/hudelement.h"

CHudElement::CHudElement(const char *pszElementName) : m_Name(pszElementName ? pszElementName : "")
{
}
