// CChoreoRelativeTagIndex: the answers of the scene's FindRelativeTagForWav for
// every event anchored to a relative tag, found together: the speech events
// are read once each, in the order the lookup walks them, and each is matched
// against all the anchors' wav names at once, so that many anchors and many
// speech lines do not cost their product.
#pragma once

#include <map>
#include <string>
#include <utility>

class ChoreoScene;
class ChoreoRelativeTag;

class CChoreoRelativeTagIndex
{
public:
	explicit CChoreoRelativeTagIndex(const ChoreoScene &scene);

	// As the scene's FindRelativeTagForWav, for the wav and tag of an anchored event.
	ChoreoRelativeTag *Find(const char *pszWavName, const char *pszTagName) const;

private:
	// By wav name and lower-case tag name.
	std::map<std::pair<std::string, std::string>, ChoreoRelativeTag *> m_Answers;
};
