// Object commands in scripts: their traces, the registers they fill and the ".obx" file saved.
#include <gtest/gtest.h>

#include "world/objects.h"
#include "world_fixture.h"

namespace varneth::testing {
namespace {

// The "loc" line of every standard object, in table order.
Strings Places(const GameState& game) {
  // Reads "loc" for every index in table order. For the standard set that is bau, faca, lanterna,
  // mapa, moeda.
  Strings out;
  for (size_t i = 0; i < ObjectCount(game); ++i) out.push_back(*ObjectProperty(game, i, "loc"));
  return out;
}

// Register 8, named chave, holds "faca", so "$chave" expands to that id. The current object is
// also "faca".
class ObjectCommandsTest : public WorldFixture {
 protected:
  ObjectCommandsTest() {
    LoadObjects(StandardObjects());
    game.RegisterNames[7] = "bolso";
    game.RegisterNames[8] = "chave";
    game.Registers[8] = "faca";
    game.CurrentObject = "faca";
  }
};

// A successful reader traces the register glued to the id, then a comma and the stored value, for
// example "getnomobj= 3faca,Faca".
TEST_F(ObjectCommandsTest, PropertyReaders) {
  struct Case {
    const char* line;
    const char* trace;
    int reg;
    const char* value;
  };
  const Case cases[] = {
      {"getnomobj= 3,faca", "getnomobj= 3faca,Faca", 3, "Faca"},
      {"getdscobj= 3,faca", "getdscobj= 3faca,uma faca", 3, "uma faca"},
      {"getlocobj= 3,moeda", "getlocobj= 3moeda,bau", 3, "bau"},
      {"getshpobj= 3,bau", "getshpobj= 3bau,bau.png", 3, "bau.png"},
      {"gettagobj= 3,faca", "gettagobj= 3faca,t1", 3, "t1"},
      {"gettag1obj= 3,faca", "gettag1obj= 3faca,t1", 3, "t1"},
      {"getta2gobj= 3,faca", "getta2gobj= 3faca,t2", 3, "t2"},
      {"gettag3obj= 3,faca", "gettag3obj= 3faca,t3", 3, "t3"},
      {"getobj= 3,faca,dsc", "getobj= 3faca,uma faca", 3, "uma faca"},
      {"getobj= 3,faca,tag1", "getobj= 3faca,t1", 3, "t1"},
      // A name that is no property, or none, stores nothing; the trace shows the register.
      {"getobj= 3,faca,cor", "getobj= 3faca,antes", 3, "antes"},
      {"getobj= 3,faca,", "getobj= 3faca,antes", 3, "antes"},
      // The register in number form, the object in value form, an empty register is 0.
      {"getlocobj= $bolso,faca", "getlocobj= 7faca,jog", 7, "jog"},
      {"getnomobj= 3,$chave", "getnomobj= 3faca,Faca", 3, "Faca"},
      {"getnomobj= ,faca", "getnomobj= 0faca,Faca", 0, "Faca"},
      {"getnomobj= 251,faca", "getnomobj= 251 <--- registrador fora de faixa", 3, "antes"},
      {"getnomobj= 3,nada", "getnomobj= 3nada <--- objeto n\xE3o existe", 3, "antes"},
      // The tag2 reader is spelled "getta2gobj=": this word is no command.
      {"gettag2obj= 3,faca", "gettag2obj= ", 3, "antes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Every register a case could write starts as "antes", so a case that stores nothing leaves
    // "antes" behind.
    game.Registers[0] = game.Registers[3] = game.Registers[7] = "antes";
    EXPECT_EQ(PlayLines(std::string(c.line) + "\n"), Strings{std::string("   0: ") + c.trace});
    EXPECT_EQ(game.Registers[static_cast<size_t>(c.reg)], c.value);
  }
}

// A successful setter traces only its keyword and a space. A failure traces the id and a note, and
// leaves the record unchanged.
TEST_F(ObjectCommandsTest, PropertySetters) {
  struct Case {
    const char* line;
    const char* trace;
    Strings faca;  // the record of "faca" after the line
  };
  // The record fields by index: 0 id, 1 nom, 2 dsc, 3 loc, 4 shp, 5 tag1, 6 tag2, 7 tag3.
  const Strings before = {"faca", "Faca", "uma faca", "jog", "faca.png", "t1", "t2", "t3"};
  // Builds the expected record: a copy of before with one field replaced.
  auto with = [&](size_t line, const char* value) {
    Strings r = before;
    r[line] = value;
    return r;
  };
  const Case cases[] = {
      {"setnomobj= faca,Faca afiada", "setnomobj= ", with(1, "Faca afiada")},
      {"setdscobj= faca,$chave", "setdscobj= ", with(2, "faca")},
      {"setshpobj= faca,", "setshpobj= ", with(4, "")},
      {"settagobj= faca,x", "settagobj= ", with(5, "x")},
      {"settag1obj= faca,x", "settag1obj= ", with(5, "x")},
      {"settag2obj= faca,x", "settag2obj= ", with(6, "x")},
      {"settag3obj= faca,x", "settag3obj= ", with(7, "x")},
      {"setobj= faca,tag1,x", "setobj= ", with(5, "x")},
      // The location placeholders stand for the current location in every property.
      {"setlocobj= faca,@pos", "setlocobj= ", with(3, "sala")},
      {"setnomobj= faca,loc", "setnomobj= ", with(1, "sala")},
      {"setobj= faca,shp,@loc", "setobj= ", with(4, "sala")},
      {"setobj= faca,cor,x", "setobj= ", before},
      {"setobj= faca,,x", "setobj= faca <--- n\xE3o informou a propriedade", before},
      {"setobj= nada,nom,x", "setobj= nada <--- este objeto n\xE3o existe!", before},
      {"setlocobj= nada,sala", "setlocobj= nada <--- este objeto n\xE3o existe!", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reloaded on every pass, so each case starts from before.
    LoadObjects(StandardObjects());
    EXPECT_EQ(PlayLines(std::string(c.line) + "\n"), Strings{std::string("   0: ") + c.trace});
    // Record 1 is faca's record, second in table order.
    EXPECT_EQ(Record(1), c.faca);
  }
}

// "getobj" with one argument takes the object, unlike the three-argument "getobj=" reader.
// "soltaobj" drops the object at the current location "sala", and "loc" shows as "sala" in the
// trace. "criaobj" of an unknown id is refused and creates nothing.
TEST_F(ObjectCommandsTest, TakeDropAndPlaceAreSavedAfterTheRun) {
  EXPECT_EQ(PlayLines("pegobj bau\n"
                      "soltaobj faca\n"
                      "poeobj mapa,bau\n"
                      "poeobj= lanterna,loc\n"
                      "criaobj nada,sala\n"
                      "getobj moeda\n"
                      "dropobj nada\n"
                      "pegaobj= nada\n"),
            (Strings{"   0: pegobj bau", "   1: soltaobj faca", "   2: poeobj mapa,bau",
                     "   3: poeobj= lanterna,sala", "   4: criaobj nada <--- objeto n\xE3o existe",
                     "   5: getobj moeda", "   6: dropobj nada <--- objeto n\xE3o existe",
                     "   7: pegaobj= nada <--- objeto n\xE3o existe"}));
  // Expected locations after the run: bau and moeda with the player, faca and lanterna in sala,
  // mapa inside bau.
  std::vector<Obj> after = StandardObjects();
  after[0].loc = "jog";
  after[1].loc = "sala";
  after[2].loc = "sala";
  after[3].loc = "bau";
  after[4].loc = "jog";
  // The run writes jogo.obx, which must match the full record file of these objects.
  EXPECT_EQ(ReadFile("jogo.obx"), RecordFile(after));
  EXPECT_EQ(ObjectCount(game), 5u);
}

TEST_F(ObjectCommandsTest, MovesSurviveARestart) {
  PlayLines("pegobj bau\nsoltaobj mapa\n");
  // A fresh state, given the same directory and game name, loads the ".obx" file written by the
  // run.
  GameState restarted;
  restarted.GameDir = dir;
  restarted.GameName = "jogo";
  LoadGameState(restarted);
  EXPECT_EQ(Places(restarted), (Strings{"jog", "jog", "jog", "sala", "bau"}));
  // Reloading keeps table order: mapa stays at index 3.
  EXPECT_EQ(FindObject(restarted, "mapa"), 3u);
}

// "tiratudo from,to" moves every object found at "from" to "to". The trace adds a note chosen by
// the kinds of place, and a second line with the moved ids, each followed by a space. "loc",
// "@pos" and "@loc" resolve to "sala".
TEST_F(ObjectCommandsTest, MoveEverything) {
  struct Case {
    const char* line;
    Strings trace;
    Strings places;  // bau, faca, lanterna, mapa, moeda afterwards
  };
  const Strings before = {"sala", "jog", "jog", "jog", "bau"};
  const Case cases[] = {
      {"tiratudo jog,loc",
       {"   0: tiratudo jog,sala  <- objetos soltos no local atual.", "  faca lanterna mapa "},
       {"sala", "sala", "sala", "sala", "bau"}},
      {"poetudo @pos,jog",
       {"   0: poetudo sala,jog  <- objetos pegos pelo jogador do local atual.", "  bau "},
       {"jog", "jog", "jog", "jog", "bau"}},
      {"putall @loc,bau",
       {"   0: putall sala,bau  <- objetos pegos pelo jogador do objeto bau.", "  bau "},
       {"bau", "jog", "jog", "jog", "bau"}},
      {"tiratudo jog,bau",
       {"   0: tiratudo jog,bau  <- objetos colocados pelo jogador no objeto bau.",
        "  faca lanterna mapa "},
       {"sala", "bau", "bau", "bau", "bau"}},
      {"tiratudo bau,cofre",
       {"   0: tiratudo bau,cofre  <- objetos em bau que ser\xE3o colocados em cofre.", "  moeda "},
       {"sala", "jog", "jog", "jog", "cofre"}},
      // No note fits a move from a plain place to the player.
      {"tiratudo bau,jog",
       {"   0: tiratudo bau,jog ", "  moeda "},
       {"sala", "jog", "jog", "jog", "jog"}},
      {"tiratudo cofre,sala",
       {"   0: tiratudo cofre,sala  <- objetos em cofre que ser\xE3o colocados em sala.", "  "},
       before},
      {"tiratudo ,jog", {"   0: tiratudo  <--- n\xE3o informou \"de\" onde"}, before},
      {"tiratudo jog,", {"   0: tiratudo  <--- n\xE3o informou \"para\" onde"}, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reloaded on every pass, so each case starts from before.
    LoadObjects(StandardObjects());
    EXPECT_EQ(PlayLines(std::string(c.line) + "\n"), c.trace);
    EXPECT_EQ(Places(game), c.places);
  }
  // Without a current location the placeholder leaves the place empty.
  game.CurrentLocation.clear();
  // The empty location leaves "from" empty, which gets the missing "de" note and moves nothing.
  EXPECT_EQ(PlayLines("tiratudo loc,jog\n"),
            Strings{"   0: tiratudo  <--- n\xE3o informou \"de\" onde"});
}

// "ifobj=" jumps when the object is at the place, "ifobj#" when it is not. "temos?" and "have?"
// test whether the player holds the object, and "aquitem?" and "objhere?" whether it is in the
// current location. "tem?" and "aquitem?" trace only the label on a jump.
TEST_F(ObjectCommandsTest, ObjectJumps) {
  struct Case {
    const char* line;
    const char* trace;
    bool jumps;
  };
  const Case cases[] = {
      {"ifobj= faca,jog,sim", "ifobj= facajog,sim <- saltousim", true},
      {"ifobj= faca,loc,sim", "ifobj= facasala,sim <- n\xE3o saltou", false},
      {"ifobj= bau,@pos,sim", "ifobj= bausala,sim <- saltousim", true},
      {"ifobj# faca,loc,sim", "ifobj# facasala,sim <- saltousim", true},
      {"ifobj# faca,jog,sim", "ifobj# facajog,sim <- n\xE3o saltou", false},
      {"ifobj# nada,sala,sim", "ifobj# nada <--- objeto n\xE3o existe", false},
      {"ifobj= faca,jog,falta", "ifobj= facajog,falta <- saltoufalta <--- n\xE3o existe este label",
       false},
      {"temos? mapa,sim", "temos? mapa,sim <- saltousim", true},
      {"have? bau,sim", "have? bau,sim <- n\xE3o saltou", false},
      {"temos? nada,sim", "temos? nada, <--- objeto n\xE3o existe", false},
      // An empty object is the current object for "temos?" only; "tem?" looks the empty id up.
      {"temos? ,sim", "temos? faca,sim <- saltousim", true},
      {"tem? ,sim", "tem? ", false},
      {"tem? faca,sim", "tem? sim", true},
      {"tem? bau,sim", "tem? ", false},
      {"tem? nada,sim", "tem? ", false},
      {"aquitem? bau,sim", "aquitem? sim", true},
      {"objhere? faca,sim", "objhere? ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    game.Registers[1].clear();
    // "reg= 1,passou" runs only without a jump, so an empty register 1 proves the jump.
    Strings lines = PlayLines(std::string(c.line) + "\nreg= 1,passou\n:sim\nreg= 2,fim\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string("   0: ") + c.trace);
    EXPECT_EQ(game.Registers[1].empty(), c.jumps);
  }
}

TEST_F(ObjectCommandsTest, DuplicateIds) {
  // Two records share the id "faca": the first in sala, the second with the player.
  LoadObjects({{"faca", "A", "a primeira", "sala"},
               {"faca", "B", "a segunda", "jog"},
               {"mapa", "Mapa", "um mapa", "jog"}});
  // "tem?" and "aquitem?" pass when any record passes; every other command takes the first.
  EXPECT_EQ(PlayWithoutLabels("tem? faca,a\nreg= 1,x\n:a\naquitem? faca,b\nreg= 2,x\n:b\n"
                              "temos? faca,c\nreg= 3,x\n:c\ngetnomobj= 4,faca\npegobj faca\n"),
            (Strings{"   0: tem? a", "   3: aquitem? b", "   6: temos? faca,c <- n\xE3o saltou",
                     "   7: reg= 3,x", "   9: getnomobj= 4faca,A", "  10: pegobj faca"}));
  EXPECT_EQ(game.Registers[1], "");
  EXPECT_EQ(game.Registers[2], "");
  EXPECT_EQ(game.Registers[4], "A");
  // "pegobj" moved the first faca from sala to the player; the second was already there.
  EXPECT_EQ(Places(game), (Strings{"jog", "jog", "jog"}));
  // Resetting the id rewrites both records.
  WriteFile("faca.obj", RecordFile({{"faca", "Nova", "uma faca", "cozinha"}}));
  PlayLines("reset obj,faca\n");
  EXPECT_EQ(Places(game), (Strings{"cozinha", "cozinha", "jog"}));
  EXPECT_EQ(*ObjectProperty(game, 1, "nom"), "Nova");
}

TEST_F(ObjectCommandsTest, CountingAndSentences) {
  game.Registers[12] = "antes";
  game.Registers[7] = "9";
  // For "conta" the register is in number form: "$bolso" gives 7, not the 9 it holds. "lstobj"
  // joins descriptions last to first in table order, puts " e " before the last and ends with a
  // period. An empty place gives "".
  EXPECT_EQ(PlayLines("conta jog,5\ncount loc,$bolso\nconta nada,6\nlstobj= 10,jog\n"
                      "listobj 11,bau\nlstobj 12,nada\nlstobj= 251,jog\nlistobj= ,@pos\n"),
            (Strings{"   0: conta jog,5", "   1: count sala,7", "   2: conta nada,6",
                     "   3: lstobj= 10,jog", "   4: listobj 11,bau", "   5: lstobj 12,nada",
                     "   6: lstobj= 251 <--- registrador fora de faixa", "   7: listobj= 0,sala"}));
  EXPECT_EQ(game.Registers[5], "3");
  EXPECT_EQ(game.Registers[7], "1");
  EXPECT_EQ(game.Registers[6], "0");
  EXPECT_EQ(game.Registers[10], "um mapa, uma lanterna e uma faca.");
  EXPECT_EQ(game.Registers[11], "uma moeda.");
  EXPECT_EQ(game.Registers[12], "");
  EXPECT_EQ(game.Registers[0], "um ba\xFA.");
}

TEST_F(ObjectCommandsTest, CountIgnoresRegisterCountButNotTheRegisterList) {
  // "conta" writes register 200 despite RegisterCount 100, while "lstobj=" refuses it.
  game.RegisterCount = 100;
  EXPECT_EQ(PlayLines("conta jog,200\nlstobj= 200,jog\n"),
            (Strings{"   0: conta jog,200", "   1: lstobj= 200 <--- registrador fora de faixa"}));
  EXPECT_EQ(game.Registers[200], "3");
  // Register 251 gives one error dialog and stops the run, so "reg= 1,depois" never runs.
  PlayLines("conta jog,251\nreg= 1,depois\n");
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(game.Registers[1], "");
}

// Models 1 and 4 give "@text|id|" links, model 2 gives HTML anchors, and models 0 and 3 clear the
// register.
TEST_F(ObjectCommandsTest, LinkSentencesFollowTheDisplayModel) {
  const std::string links = "@um mapa|mapa|, @uma lanterna|lanterna| e @uma faca|faca|.";
  const std::pair<const char*, std::string> cases[] = {
      {"0", ""},
      {"1", links},
      {"2",
       "<a href=Scp=mapa>um mapa</a>, <a href=Scp=lanterna>uma lanterna</a> e "
       "<a href=Scp=faca>uma faca</a>."},
      {"3", ""},
      {"4", links},
  };
  for (const auto& [model, sentence] : cases) {
    SCOPED_TRACE(model);
    game.RecordDisplayModel(model);
    game.Registers[10] = "antes";
    EXPECT_EQ(PlayLines("lstobjlnk= 10,jog\n"), Strings{"   0: lstobjlnk= 10,jog"});
    EXPECT_EQ(game.Registers[10], sentence);
  }
}

TEST_F(ObjectCommandsTest, CurrentObject) {
  game.Registers[7] = "9";
  // An unknown id for "objeto=" leaves the current object at "mapa". The reader traces the
  // register and the id as "4,mapa".
  EXPECT_EQ(PlayLines("objeto= mapa\nobject= nada\ngetultobj= 4\nlastobj= $bolso\n"
                      "getultobj= 251\n"),
            (Strings{"   0: objeto= mapa", "   1: object= nada <--- objeto n\xE3o existe",
                     "   2: getultobj= 4,mapa", "   3: lastobj= 9,mapa",
                     "   4: getultobj= 251 <--- registrador fora de faixa"}));
  EXPECT_EQ(game.CurrentObject, "mapa");
  EXPECT_EQ(game.Registers[4], "mapa");
  // The register of "lastobj=" is in value form: the named register's content, 9.
  EXPECT_EQ(game.Registers[9], "mapa");
  EXPECT_EQ(game.Registers[7], "9");
}

}  // namespace
}  // namespace varneth::testing
