/*
 * Sizes an array's length field and resets a table around its properties.
 */
#include "ostrum1/network/sendprop.h"

#include <bit>

int SendProp::GetNumArrayLengthBits() const
{
	// Four elements give 3 bits, enough for lengths 0 to 4.
	return m_nElementCount > 0 ? std::bit_width(static_cast<unsigned int>(m_nElementCount)) : 0;
}

void SendPropTable::Construct(SendProp *pProps, int nProps, const char *pszName)
{
	m_pProps = pProps;
	m_nProps = nProps;
	m_pszName = pszName;
	m_pEnginePrecalc = nullptr;
	m_bEngineInitialized = false;
	m_bEngineHasBeenWritten = false;
}
