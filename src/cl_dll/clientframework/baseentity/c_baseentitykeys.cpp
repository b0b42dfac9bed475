// The client entity's level keys: the entity block's pairs read one by one, and
// the keys every client entity takes (colour, shadows, bounds, placement).
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "game_shared/mapdata/entitymapdata.h"
#include "game_shared/mapdata/keyparsing.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The text a number or a vector key is formatted into.
constexpr int kKeyFormatSize = 256;
// The three angles the "angle" key builds.
constexpr int kAngleTextSize = 64;

bool IsKey(const char *pszKey, const char *pszName)
{
	return Q_stricmp(pszKey, pszName) == 0;
}

Vector VectorOfText(const char *pszValue)
{
	Vector value;
	UTIL_StringToVector(&value.x, pszValue);
	return value;
}

QAngle AnglesOfText(const char *pszValue)
{
	const Vector value = VectorOfText(pszValue);
	return QAngle(value.x, value.y, value.z);
}

} // namespace

void C_BaseEntity::ParseMapData(CEntityMapData *pMapData)
{
	char key[MAPKEY_MAXLENGTH];
	char value[MAPKEY_MAXLENGTH];
	if (!pMapData || !pMapData->GetFirstKey(key, value))
		return;
	do
	{
		KeyValue(key, value);
	} while (pMapData->GetNextKey(key, value));
}

bool C_BaseEntity::KeyValue(const char *pszKeyName, float value)
{
	char text[kKeyFormatSize];
	snprintf(text, sizeof(text), "%f", value);
	return KeyValue(pszKeyName, text);
}

bool C_BaseEntity::KeyValue(const char *pszKeyName, const Vector &value)
{
	char text[kKeyFormatSize];
	snprintf(text, sizeof(text), "%f %f %f", value.x, value.y, value.z);
	return KeyValue(pszKeyName, text);
}

bool C_BaseEntity::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// A key numbered with '#' is the key itself; the caller's text stays as it is.
	char key[MAPKEY_MAXLENGTH];
	UTIL_StripAtHash(pszKeyName ? pszKeyName : "", key, sizeof(key));
	pszValue = pszValue ? pszValue : "";

	if (IsKey(key, "rendercolor") || IsKey(key, "rendercolor32"))
	{
		Color color;
		UTIL_StringToColor32(&color, pszValue);
		SetRenderColor(color.r(), color.g(), color.b());
		return true;
	}
	if (IsKey(key, "renderamt"))
	{
		SetRenderColorA(atoi(pszValue));
		return true;
	}
	if (IsKey(key, "disableshadows"))
	{
		if (atoi(pszValue))
			AddEffects(EF_CASTS_NO_SHADOW);
		return true;
	}
	if (IsKey(key, "mins"))
	{
		m_Collision.SetCollisionBounds(VectorOfText(pszValue), m_Collision.OBBMaxs());
		return true;
	}
	if (IsKey(key, "maxs"))
	{
		m_Collision.SetCollisionBounds(m_Collision.OBBMins(), VectorOfText(pszValue));
		return true;
	}
	if (IsKey(key, "disablereceiveshadows"))
	{
		if (atoi(pszValue))
			AddEffects(EF_TAKES_NO_SHADOW);
		return true;
	}
	if (IsKey(key, "nodamageforces"))
	{
		if (atoi(pszValue))
			AddEFlags(ENTFLAG_NO_DAMAGE_FORCES);
		return true;
	}
	if (IsKey(key, "angle"))
	{
		char angles[kAngleTextSize];
		UTIL_AnglesTextOfYaw(GetLocalAngles(), static_cast<float>(atof(pszValue)), angles, sizeof(angles));
		SetAbsAngles(AnglesOfText(angles));
		return true;
	}
	if (IsKey(key, "angles"))
	{
		SetAbsAngles(AnglesOfText(pszValue));
		return true;
	}
	if (IsKey(key, "origin"))
	{
		SetAbsOrigin(VectorOfText(pszValue));
		return true;
	}
	return false;
}
