// CFlexSceneFileManager: the client's game system that loads expression files
// ("expressions/NAME.qfe") once and keeps them, shared by every speaking face,
// until shutdown. Its start-up preloads the three phoneme class files. Each
// loaded file's controllers are given their global flex controller indices. A
// file whose contents do not check out is refused with one line and answers as
// missing from then on.
#pragma once

#include "game_shared/gamesystem.h"
#include "game_shared/studio/expressionvisemes.h"

#include <memory>
#include <string>
#include <vector>

class CFlexSceneFileManager final : public CAutoGameSystem, public IVisemeFileSource
{
public:
	CFlexSceneFileManager() = default;
	~CFlexSceneFileManager() override;

	// Loads "phonemes", "phonemes_weak" and "phonemes_strong"; true even when missing.
	bool Init() override;
	// Frees every loaded file, first to last.
	void Shutdown() override;

	// The file of the name (regardless of case), read on first request; a file
	// that does not open answers without image and is tried again next time.
	VisemeFile_t FindVisemeFile(const char *pszName) override;
	// The image alone; null when missing.
	void *FindSceneFile(const char *pszName) { return FindVisemeFile(pszName).m_pImage; }
	int LoadedFileCount() const { return static_cast<int>(m_Files.size()); }

private:
	struct LoadedFile_t
	{
		std::string m_Name;
		std::unique_ptr<unsigned char[]> m_pImage;
		// The global flex controller index of each of the file's controllers.
		std::vector<int> m_GlobalIndex;
	};

	// The image read whole and checked; null, with one line when refused.
	static std::unique_ptr<unsigned char[]> LoadImage(const char *pszName, bool &bRefused);

	std::vector<std::unique_ptr<LoadedFile_t>> m_Files;
	std::vector<std::string> m_Refused;
};

CFlexSceneFileManager &FlexSceneFileManager();
