# SPDX-License-Identifier: GPL-3.0-or-later
"""The clown and the reward movies (placeholder)."""
CLOWN_FPS = 10
REWARDS = []
REWARD_BG = []


def clown(w, h):
    return []
