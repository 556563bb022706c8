#!/usr/bin/env python3
"""Writes assets/Prefabs/DebugMenu.json, the hidden debug menu: a dark full-screen panel with the
version, test-group and resolution texts and one control for each switch and button. Input
scripts reach the controls at GameManager/Core/Canvas/DebugMenu/Visible/<name>. Run this again
after changing the layout."""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets/Prefabs/DebugMenu.json"
WHITE = [1, 1, 1, 1]
INK = [0.1, 0.1, 0.1, 1]


def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                 "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                 "pivot": list(pivot)}}


def text(value, size, color=WHITE, align="UpperLeft"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                       "raycastTarget": False}}


def label_child(value):
    return {"name": "Label", "components": [rect((0, 0), (1, 1), (0, 0), (0, 0)), text(value, 40, INK, "MiddleCenter")]}


def button(name, ident, caption, x, y):
    return {"name": name, "id": ident, "components": [
        rect((0.5, 1), (0.5, 1), (x, y), (440, 110)),
        {"type": "Image", "fields": {"color": [0.85, 0.88, 0.92, 1], "raycastTarget": True}},
        {"type": "Button"}], "children": [label_child(caption)]}


def info(name, ident, y, height):
    return {"name": name, "id": ident, "components": [rect((0.5, 1), (0.5, 1), (0, y), (940, height), (0.5, 1)),
                                                      text("", 38)]}


def switch(name, ident, check, caption, x, y, on):
    return {"name": name, "id": ident, "components": [
        rect((0.5, 1), (0.5, 1), (x, y), (440, 110)),
        {"type": "Image", "fields": {"color": [0.85, 0.88, 0.92, 1], "raycastTarget": True}},
        {"type": "Toggle", "fields": {"isOn": on, "graphic": {"ref": check, "component": "Image"}}}],
        "children": [
            {"name": "Check", "id": check, "components": [rect((0, 0.5), (0, 0.5), (55, 0), (60, 60)),
                                                         {"type": "Image", "fields": {"color": [0.2, 0.7, 0.3, 1],
                                                                                      "raycastTarget": False}}]},
            {"name": "Label", "components": [rect((0, 0), (1, 1), (40, 0), (-80, 0)), text(caption, 40, INK, "MiddleCenter")]}]}


def main():
    controls = [
        switch("SoundToggle", "soundToggle", "soundCheck", "Sound", -240, -880, True),
        switch("FpsToggle", "fpsToggle", "fpsCheck", "FPS", -240, -1010, False),
        button("MediationDebuggerButton", "mediation", "Mediation", 240, -1010),
        button("BGButton", "bgButton", "BG", -240, -1140),
        button("UIButton", "uiButton", "UI", 240, -1140),
        button("LevelCompleteButton", "completeButton", "Win level", -240, -1270),
        button("LoseButton", "loseButton", "Lose level", 240, -1270),
        button("TimeButton", "timeButton", "Time x3", -240, -1400),
        button("CloseButton", "closeButton", "Close", 240, -1400),
    ]
    visible = {"name": "Visible", "id": "visible", "components": [
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "Image", "fields": {"color": [0, 0, 0, 0.85], "raycastTarget": True}}],
        "children": [info("VersionsText", "versions", -120, 200), info("TestGroupText", "testGroups", -340, 320),
                     info("ResolutionText", "resolution", -680, 80)] + controls}
    menu = {"name": "DebugMenu", "id": "menu", "components": [
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "DebugMenu", "fields": {
            "_visibleRoot": {"ref": "visible"},
            "_versionsText": {"ref": "versions", "component": "Text"},
            "_resolutionText": {"ref": "resolution", "component": "Text"},
            "_testGroupText": {"ref": "testGroups", "component": "Text"},
            "_fpsToggle": {"ref": "fpsToggle", "component": "Toggle"},
            "_soundToggle": {"ref": "soundToggle", "component": "Toggle"},
            "_mediationDebuggerButton": {"ref": "mediation", "component": "Button"},
            "_bgDebuggerButton": {"ref": "bgButton", "component": "Button"},
            "_uiDebuggerButton": {"ref": "uiButton", "component": "Button"},
            "_levelCompleteDebuggerButton": {"ref": "completeButton", "component": "Button"},
            "_loseDebuggerButton": {"ref": "loseButton", "component": "Button"},
            "_timeDebuggerButton": {"ref": "timeButton", "component": "Button"},
            "_closeButton": {"ref": "closeButton", "component": "Button"}}}],
        "children": [visible]}
    OUT.write_text(json.dumps(menu, indent=1) + "\n")


if __name__ == "__main__":
    main()
