#pragma once

namespace vodaraded {

class ParameterPanel;

// What a screen reader finds on the panel: every register box as a spin
// button named by its captions, with its value, range and steps, and every
// painted caption as text. Installing again does nothing.
void InstallPanelAccessibility();

// Tells a listening screen reader about the painted captions whose text
// changed since it last heard of them.
void AnnounceCaptionChanges(const ParameterPanel& panel);

}  // namespace vodaraded
