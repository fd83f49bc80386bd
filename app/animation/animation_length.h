#pragma once
// How long a scene's animation runs: the active camera's last key, over all
// of its properties (0 without keys after the start), and the end a render
// of the whole animation or of a sequence stops at.
struct TPaysage;

float AnimationLength(TPaysage& scene);
// The scene's end of animation when it is set (not 0), else the length.
float AnimationEnd(TPaysage& scene);
