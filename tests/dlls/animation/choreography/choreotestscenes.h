// Helpers of the choreography tests: scenes read from text and written back.
#pragma once

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/file/choreoscenewriter.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "support/testsupport.h"

#include <memory>
#include <string>

namespace choreotest
{
inline std::unique_ptr<ChoreoScene> ReadScene(const char *pszText, IChoreoEventCallback *pCallback = nullptr)
{
	CSceneTextTokenizer tokens(pszText);
	auto pScene = std::make_unique<ChoreoScene>(pCallback);
	pScene->ParseFromBuffer("scenes/test/sample.qcd", &tokens);
	return pScene;
}

// The whole scene as the writer gives it, every part marked for saving.
inline std::string WriteScene(ChoreoScene &scene)
{
	scene.MarkForSaveAll(true);
	CChoreoSceneWriter writer(scene);
	writer.WriteScene(true);
	return writer.Text();
}

// The first event of the scene.
inline CChoreoEvent &FirstEvent(ChoreoScene &scene)
{
	return *scene.GetEvent(0);
}
} // namespace choreotest
