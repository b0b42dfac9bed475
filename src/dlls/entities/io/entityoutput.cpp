#include "dlls/entities/io/entityoutput.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/datadesc/saverestoreops.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int CONNECTION_FIELD_SIZE = 256;

// Copies the text up to the next ',' (cut to the buffer) and returns where the
// next field starts; at the end every further field is empty.
const char *NextConnectionField(const char *pszText, char (&field)[CONNECTION_FIELD_SIZE])
{
	size_t length = 0;
	while (pszText && *pszText && *pszText != ',')
	{
		if (length < sizeof(field) - 1)
			field[length++] = *pszText;
		++pszText;
	}
	field[length] = '\0';
	if (pszText && *pszText == ',')
		return pszText + 1;
	return nullptr;
}

class CEventsSaveDataOps final : public ISaveRestoreOps
{
public:
	bool Parse(const SaveRestoreFieldInfo_t &fieldInfo, const char *pszValue) override
	{
		static_cast<CBaseEntityOutput *>(fieldInfo.m_pField)->AddConnectionFromText(pszValue);
		return true;
	}
};
} // namespace

void CBaseEntityOutput::AddConnectionFromText(const char *pszText)
{
	EventConnection_t connection;
	char field[CONNECTION_FIELD_SIZE];

	const char *pszRest = NextConnectionField(pszText, field);
	connection.m_iTarget = AllocPooledString(field);
	pszRest = NextConnectionField(pszRest, field);
	connection.m_iTargetInput = AllocPooledString(*field ? field : "Use");
	pszRest = NextConnectionField(pszRest, field);
	connection.m_iParameter = AllocPooledString(field);
	pszRest = NextConnectionField(pszRest, field);
	if (*field)
		connection.m_flDelay = static_cast<float>(atof(field));
	NextConnectionField(pszRest, field);
	if (*field)
	{
		connection.m_nTimesToFire = atoi(field);
		if (connection.m_nTimesToFire == 0)
			connection.m_nTimesToFire = -1;
	}
	m_Connections.push_back(connection);
}

ISaveRestoreOps *EventsSaveDataOps()
{
	static CEventsSaveDataOps s_Ops;
	return &s_Ops;
}
