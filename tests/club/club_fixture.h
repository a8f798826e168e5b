/*
 * Extends GameFixture for club tests. Each test gets a qzdfiles folder for the player profile, and
 * XDG_CONFIG_HOME is pointed at a config folder inside the test folder, so the key is written
 * there and the variable is put back afterwards. Internet state is reset before and after every
 * test. The static helpers read, overwrite and inspect files byte for byte.
 */
#pragma once
// A program folder with its settings folder, and a private configuration
// folder of its own for the key that seals the password. Header only.
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rules/game_fixture.h"
#include "rules/internet_state.h"

class ClubFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(Folder.Path() / "qzdfiles");
        // Kept so TearDown can restore the caller's value once the test is over.
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Folder.Path() / "config").string().c_str());
        // Reset after the folders and environment are in place, so no state from an earlier test
        // reaches this one.
        ResetInternetState();
    }
    void TearDown() override {
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
        ResetInternetState();
        GameFixture::TearDown();
    }

    std::filesystem::path ProfileFile() const { return Folder.Path() / "qzdfiles" / "orbalplayer.kzd"; }

    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static void WriteAll(const std::filesystem::path& path, const std::string& text) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }
    static std::filesystem::perms Mode(const std::filesystem::path& path) {
        // Masked to the permission bits alone, so a test can compare the result with a plain
        // combination such as owner_read | owner_write.
        return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
    }

    QByteArray SavedConfigHome;
};
