// What the beam drawing takes from the material system: its render context
// and the materials that stand in while mat_wireframe is on.
#pragma once

class IQMatRenderContext;
class IQMaterial;

// The client's render context; null without a material system.
IQMatRenderContext *BeamRenderContext();
// "shadertest/wireframevertexcolor"; null without a material system.
IQMaterial *BeamWireframeMaterial();
// "debug/debugspritewireframe"; null without a material system.
IQMaterial *SpriteWireframeMaterial();
