// CChoreoSceneWriter: the text of a scene file, for a whole scene, its marked
// parts or a list of exported events.
#pragma once

#include <string>
#include <vector>

class ChoreoActor;
class ChoreoChannel;
class ChoreoScene;
class CChoreoEvent;
class CFlexAnimationTrack;
class IQFileSystem;

class CChoreoSceneWriter
{
public:
	explicit CChoreoSceneWriter(const ChoreoScene &scene);

	// The marked events, actors and channels, and with bWholeScene also the map
	// name, ramps, scale settings, fps and snap lines.
	void WriteScene(bool bWholeScene);
	// The exported-events header and each listed event of an actor.
	void WriteExportedEvents(const std::vector<CChoreoEvent *> &events);

	const std::string &Text() const { return m_Text; }

	// Writes the text to the file through the file system ("wt"); false when
	// there is no file system or the file cannot be opened.
	bool SaveTo(IQFileSystem *pFileSystem, const char *pszFileName) const;

private:
	void Line(int level, const char *pszFormat, ...) __attribute__((format(printf, 3, 4)));
	void WriteActor(const ChoreoActor &actor, int level);
	void WriteChannel(const ChoreoChannel &channel, int level);
	void WriteEvent(const CChoreoEvent &event, int level);
	void WriteEventTags(const CChoreoEvent &event, int level);
	void WriteTrack(const CFlexAnimationTrack &track, int level);
	void WriteSamples(const CFlexAnimationTrack &track, int curve, int level);

	const ChoreoScene &m_Scene;
	std::string m_Text;
};

// The file system the scene files are written through; set by the server.
void SetChoreoFileSystem(IQFileSystem *pFileSystem);
IQFileSystem *GetChoreoFileSystem();
