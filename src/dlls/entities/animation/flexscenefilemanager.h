// CFlexSceneFileManager: the game system that loads expression files
// ("expressions/NAME.qfe") once per game and keeps their images, shared by
// every actor, until shutdown. Its start-up preloads the phoneme and random
// expression files. A file whose contents do not check out is refused with one
// line and answers as missing.
#pragma once

#include "game_shared/gamesystem.h"

#include <memory>
#include <string>
#include <vector>

class CBaseFlex;
struct ExpressionSetting;

// One loaded file: the name asked for (not the path) and its image.
struct ExpressionFileEntry
{
	static constexpr int NAME_SIZE = 128;

	char m_szName[NAME_SIZE];
	std::unique_ptr<unsigned char[]> m_pImage;
};

class CFlexSceneFileManager final : public CAutoGameSystem
{
public:
	CFlexSceneFileManager() = default;
	~CFlexSceneFileManager() override;

	// Preloads the five shared files without an actor; true either way.
	bool Init() override;
	// Frees every loaded file.
	void Shutdown() override;

	// The image of the file of the name (regardless of case), read on first
	// request, with the actor's controller map built when an actor is given;
	// null when the file is missing or refused.
	void *FindSceneFile(CBaseFlex *pActor, const char *pszName);
	int LoadedFileCount() const { return static_cast<int>(m_Files.size()); }

	// A loaded file's settings by number: null outside the file.
	static ExpressionSetting *FileSetting(void *pFile, int setting);
	// The number of (controller, weight) pairs of a plain setting; -1 outside
	// the file or for a group.
	static int SettingWeightCount(void *pFile, int setting);
	// One pair: the local controller number and the weight; false outside.
	static bool SettingWeight(void *pFile, int setting, int weight, int &controller, float &value);

private:
	// The file's image read whole and checked; null, with one line when the
	// contents are refused, otherwise quietly.
	static std::unique_ptr<unsigned char[]> LoadImage(const char *pszName, bool &bRefused);

	std::vector<ExpressionFileEntry> m_Files;
	// Names whose files were refused: asked again, they answer missing.
	std::vector<std::string> m_Refused;
};

CFlexSceneFileManager &FlexSceneFileManager();
