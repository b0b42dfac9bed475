// The scene's file operations: reading a scene or imported events from tokens
// and writing the whole scene, its marked parts or exported events.
#include "dlls/animation/choreography/file/choreoscenereader.h"
#include "dlls/animation/choreography/file/choreoscenewriter.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

ChoreoScene *ChoreoScene::LoadFromBuffer(const char *pszFileName, IChoreoEventCallback *pCallback,
										 ISceneTokenProcessor *pTokenizer, ChoreoPrintFunc pfnPrint)
{
	ChoreoScene *pScene = new ChoreoScene(pCallback);
	pScene->ParseFromBuffer(pszFileName, pTokenizer);
	pScene->SetPrintFunction(pfnPrint);
	return pScene;
}

bool ChoreoScene::ParseFromBuffer(const char *pszFileName, ISceneTokenProcessor *pTokenizer)
{
	SetFileName(pszFileName);
	// Held for the read and the reconciling step alone, then cleared so that the scene keeps no
	// pointer to the caller's tokenizer.
	m_pTokenizer = pTokenizer;
	if (pTokenizer)
		CChoreoSceneReader(*this, *pTokenizer).ReadScene();
	ReconcileAfterReading();
	m_pTokenizer = nullptr;
	// True even without a tokenizer or after reported errors, so the result says nothing about the
	// input.
	return true;
}

void ChoreoScene::ImportEvents(ISceneTokenProcessor *pTokenizer, ChoreoActor *pActor, ChoreoChannel *pChannel)
{
	m_pTokenizer = pTokenizer;
	if (pTokenizer)
		CChoreoSceneReader(*this, *pTokenizer).ReadEvents(pActor, pChannel);
	// Comes after the last event is read, when the tags of all imported events are known.
	ResolveRelativeTags();
	m_pTokenizer = nullptr;
}

bool ChoreoScene::SaveToFile(const char *pszFileName)
{
	// WriteScene skips whatever is not marked for save, so everything is marked first. The earlier
	// marks are not put back.
	MarkForSaveAll(true);
	CChoreoSceneWriter writer(*this);
	writer.WriteScene(true);
	return writer.SaveTo(GetChoreoFileSystem(), pszFileName);
}

bool ChoreoScene::SaveMarkedToFile(const char *pszFileName)
{
	CChoreoSceneWriter writer(*this);
	writer.WriteScene(false);
	return writer.SaveTo(GetChoreoFileSystem(), pszFileName);
}

void ChoreoScene::ExportEvents(const char *pszFileName, const std::vector<CChoreoEvent *> &events)
{
	// Returning before the writer opens anything leaves an existing file of that name as it was.
	if (events.empty())
		return;
	CChoreoSceneWriter writer(*this);
	writer.WriteExportedEvents(events);
	writer.SaveTo(GetChoreoFileSystem(), pszFileName);
}
