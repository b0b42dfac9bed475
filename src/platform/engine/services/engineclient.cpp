#include "engine/services/engineclient.h"

#include "engine/console/commandargs.h"
#include "engine/level/hostlevel.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineserver.h"
#include "engine/services/voiceplayback.h"
#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum1/interface/interface.h"
#include "interfaces/iqfilesystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
CEngineClient g_EngineClient;
}

PUBLISH_INTERFACE_OBJECT(CEngineClient, IQEngineClient, QENGINECLIENT_INTERFACE_VERSION, g_EngineClient);

CEngineClient &EngineClient()
{
	return g_EngineClient;
}

namespace
{
// The view's horizontal field of view, in degrees.
constexpr float VIEW_FOV = 90.0f;

float Radians(float flDegrees)
{
	return flDegrees * std::numbers::pi_v<float> / 180.0f;
}
} // namespace

void CEngineClient::GetScreenSize(int &width, int &height)
{
	width = m_nScreenWidth;
	height = m_nScreenHeight;
}

void CEngineClient::ClientCmd(const char *pszCommand)
{
	if (!pszCommand || !m_pConsole)
		return;
	CCommandArgs args(pszCommand);
	if (args.ArgC() == 0)
		return;
	if (m_pConsole->FindEntry(args.Arg(0)) || !m_Forwarder)
		m_pConsole->ExecuteCommand(pszCommand);
	else
		m_Forwarder(args);
}

void CEngineClient::ServerCmd(const char *pszCommand, bool)
{
	if (!pszCommand || !m_Forwarder)
		return;
	CCommandArgs args(pszCommand);
	if (args.ArgC() > 0)
		m_Forwarder(args);
}

bool CEngineClient::WorldToScreen(const Vector &point, Vector &screen)
{
	const float flPitch = Radians(m_angView.x);
	const float flYaw = Radians(m_angView.y);
	const Vector forward(std::cos(flPitch) * std::cos(flYaw), std::cos(flPitch) * std::sin(flYaw), -std::sin(flPitch));
	const Vector left(-std::sin(flYaw), std::cos(flYaw), 0.0f);
	const Vector up(std::sin(flPitch) * std::cos(flYaw), std::sin(flPitch) * std::sin(flYaw), std::cos(flPitch));
	const Vector delta = point - m_vecViewOrigin;
	const float flDepth = DotProduct(delta, forward);
	const float flScale = 1.0f / std::tan(Radians(VIEW_FOV) * 0.5f);
	const float flAspect = m_nScreenHeight > 0 ? static_cast<float>(m_nScreenWidth) / m_nScreenHeight : 1.0f;
	if (flDepth <= std::numeric_limits<float>::epsilon())
	{
		screen = Vector(0.0f, 0.0f, 0.0f);
		return true;
	}
	screen = Vector(-DotProduct(delta, left) * flScale / flDepth, DotProduct(delta, up) * flScale * flAspect / flDepth,
					0.0f);
	return false;
}

void CEngineClient::KeyEvent(int nKey, bool bDown)
{
	if (m_KeyHandler)
		m_KeyHandler(nKey, bDown);
}

const char *CEngineClient::GetLevelEntityText()
{
	return HostLevel().EntityText().c_str();
}

void CEngineClient::Con_NPrintf(int nPosition, const char *pszFormat, ...)
{
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	Msg("[%d] %s\n", nPosition, text);
}

int CEngineClient::Cmd_Argc()
{
	return m_pConsole ? m_pConsole->CommandArgs().ArgC() : 0;
}

const char *CEngineClient::Cmd_Argv(int i)
{
	return m_pConsole ? m_pConsole->CommandArgs().Arg(i) : "";
}

void *CEngineClient::SaveAllocMemory(size_t nCount, size_t nSize)
{
	if (nSize && nCount > MAX_SAVE_ALLOCATION / nSize)
	{
		Warning("Client save memory: %zu elements of %zu bytes pass the limit of %zu bytes\n", nCount, nSize,
				MAX_SAVE_ALLOCATION);
		return nullptr;
	}
	return MemAlloc_AllocZeroed(nCount * nSize);
}

void CEngineClient::SaveFreeMemory(void *pMemory)
{
	MemAlloc_Free(pMemory);
}

int CEngineClient::PrecacheDecal(const char *pszName)
{
	return EngineServer().DecalTable().Add(pszName, false);
}

int CEngineClient::SentenceIndexFromName(const char *pszName)
{
	return EngineServer().Sentences().Find(pszName);
}

const CSentence *CEngineClient::GetVoiceSentence(int nSource, float &flLength)
{
	return VoicePlayback().SentenceOfSource(nSource, flLength);
}

namespace
{
// A name inside the game directory: relative and never climbing out of it.
bool StaysInGameDirectory(const char *pszName)
{
	if (!pszName || !pszName[0] || pszName[0] == '/' || pszName[0] == '\\' || std::strchr(pszName, ':'))
		return false;
	const std::string name(pszName);
	return name.find("..") == std::string::npos;
}
} // namespace

bool CEngineClient::GetPlayerInfo(int nEntityIndex, EnginePlayerInfo_t &info)
{
	if (nEntityIndex < 1 || nEntityIndex > m_nMaxClients)
		return false;
	info = EnginePlayerInfo_t();
	return true;
}

bool CEngineClient::CopyGameFile(const char *pszSource, const char *pszDestination)
{
	if (!StaysInGameDirectory(pszSource) || !StaysInGameDirectory(pszDestination))
	{
		Warning("CopyGameFile: \"%s\" -> \"%s\" leaves the game directory\n", pszSource ? pszSource : "",
				pszDestination ? pszDestination : "");
		return false;
	}
	IQFileSystem *pFileSystem = HostLevel().FileSystem();
	if (!pFileSystem)
		return false;
	FileHandle_t source = pFileSystem->Open(pszSource, "rb", "GAME");
	if (source == FILESYSTEM_INVALID_HANDLE)
		return false;
	std::vector<char> bytes(static_cast<size_t>(std::max<int64_t>(pFileSystem->Size(source), 0)));
	const int read = bytes.empty() ? 0 : pFileSystem->Read(bytes.data(), static_cast<int>(bytes.size()), source);
	pFileSystem->Close(source);
	if (read != static_cast<int>(bytes.size()))
		return false;
	FileHandle_t destination = pFileSystem->Open(pszDestination, "wb", "GAME");
	if (destination == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int written = bytes.empty() ? 0 : pFileSystem->Write(bytes.data(), static_cast<int>(bytes.size()), destination);
	pFileSystem->Close(destination);
	return written == static_cast<int>(bytes.size());
}
