#!/usr/bin/env python3
"""The architecture check on a small tree of the project's shape: clean, then with one
forbidden include (or product word) planted at a time; each must be reported."""
import importlib.util
import pathlib
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
LOADER = importlib.util.spec_from_file_location("check_architecture", HERE / "check_architecture.py")
check_architecture = importlib.util.module_from_spec(LOADER)
LOADER.loader.exec_module(check_architecture)

# A clean tree: each layer includes only itself and the layers below it.
CLEAN = {
    "engine/include/engine/Node.h": "#pragma once\n#include <string>\n",
    "engine/src/core/Node.cpp": '#include "engine/Node.h"\n#include <SDL.h>\n',
    "engine/CMakeLists.txt": "add_library(engine STATIC src/core/Node.cpp)\n",
    "nend/include/nend_module/Client.h": '#pragma once\n#include "engine/Node.h"\n',
    "nend/src/Client.cpp": '#include "nend_module/Client.h"\n',
    "Classes/Manager/GameManager.h": '#pragma once\n#include "nend_module/Client.h"\n',
    "Classes/Manager/GameManager.cpp": '#include "Manager/GameManager.h"\n#include "Ad/NendAd.h"\n',
    "Classes/Ad/NendAd.h": '#pragma once\n#include "engine/Node.h"\n',
    "Classes/Ad/NendAd.cpp": '#include "Ad/NendAd.h"\n',
    "host/desktop/main.cpp": '#include "Manager/GameManager.h"\n#include "Host.h"\n',
    "host/desktop/Host.h": "#pragma once\n",
    "host/android/Bridge.cpp": "#include <jni.h>\n",
    "tests/support/RecordingHost.h": '#pragma once\n#include "Manager/GameManager.h"\n',
}

# What is planted (file, line added) and what the check must say about it.
PLANTED = [
    ("engine/src/core/Node.cpp", '#include "Manager/GameManager.h"', "engine/ includes \"Manager/GameManager.h\" from Classes/"),
    ("engine/src/core/Node.cpp", '#include "Host.h"', "engine/ includes \"Host.h\" from host/"),
    ("engine/include/engine/Node.h", '#include "nend_module/Client.h"', "engine/ includes \"nend_module/Client.h\" from nend/"),
    ("nend/src/Client.cpp", '#include "Ad/NendAd.h"', "nend/ includes \"Ad/NendAd.h\" from Classes/"),
    ("Classes/Ad/NendAd.cpp", '#include "Host.h"', "Classes/ includes \"Host.h\" from host/"),
    ("Classes/Ad/NendAd.cpp", '#include "RecordingHost.h"', "Classes/ includes \"RecordingHost.h\" from tests/"),
    ("Classes/Ad/NendAd.cpp", '#include "Manager/GameManager.h"', "include cycle between Classes/Ad/NendAd, Classes/Manager/GameManager"),
    ("Classes/Ad/NendAd.cpp", "#include <SDL.h>", "the game includes the platform header <SDL.h>"),
    ("host/desktop/main.cpp", "#include <jni.h>", "only the Android host includes <jni.h>"),
    ("engine/src/core/Node.cpp", 'const char* name = "talk_mystery";', "the engine names the product"),
    ("engine/include/engine/Node.h", "// the design area, 640 x 1136", "the engine names the product"),
    ("engine/CMakeLists.txt", 'target_compile_definitions(engine PRIVATE TM_RESOURCES_DIR="x")', "the engine names the product"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


class ArchitectureCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(pathlib.Path(tmp), CLEAN)
            self.assertEqual(check_architecture.check(tmp), [])

    def test_each_planted_fault_is_reported(self):
        for rel, line, expected in PLANTED:
            with self.subTest(file=rel, line=line), tempfile.TemporaryDirectory() as tmp:
                files = dict(CLEAN)
                files[rel] = files[rel] + line + "\n"
                write_tree(pathlib.Path(tmp), files)
                problems = check_architecture.check(tmp)
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
