<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>Fullscreen</name>
    <message>
        <source>Game in full screen</source>
        <translation>Jogo em tela cheia</translation>
    </message>
    <message>
        <source>The game&apos;s window scaled to the screen; F11 or Alt+Enter leaves it</source>
        <translation>A janela do jogo ampliada para a tela; F11 ou Alt+Enter sai dela</translation>
    </message>
</context>
<context>
    <name>GameLoad</name>
    <message>
        <source>%1, line %2: not a number (%3)</source>
        <translation>%1, linha %2: não é um número (%3)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, line 5: the register count must lie between 0 and %2, not %3</source>
        <translation>%1, linha 5: o número de registradores deve estar entre 0 e %2, não %3</translation>
    </message>
    <message>
        <source>there is no folder %1 (looking for the settings file %2)</source>
        <translation>não existe a pasta %1 (procurando o arquivo de configuração %2)</translation>
    </message>
    <message>
        <source>there is no settings file %1</source>
        <translation>não existe o arquivo de configuração %1</translation>
    </message>
    <message>
        <source>cannot read the settings file %1</source>
        <translation>não foi possível ler o arquivo de configuração %1</translation>
    </message>
    <message>
        <source>%1, line %2: the register count must be a whole number, not %3</source>
        <translation>%1, linha %2: o número de registradores deve ser um número inteiro, não %3</translation>
    </message>
    <message>
        <source>%1, line %2: the window width must be a whole number, not %3</source>
        <translation>%1, linha %2: a largura da janela deve ser um número inteiro, não %3</translation>
    </message>
    <message>
        <source>%1, line %2: the window height must be a whole number, not %3</source>
        <translation>%1, linha %2: a altura da janela deve ser um número inteiro, não %3</translation>
    </message>
    <message>
        <source>%1 is not a game settings file</source>
        <translation>%1 não é um arquivo de configuração de jogo</translation>
    </message>
    <message>
        <source>cannot read the game&apos;s saved state file %1</source>
        <translation>não foi possível ler o arquivo de estado salvo do jogo %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>não foi possível gravar %1</translation>
    </message>
    <message>
        <source>a saved file has no usable name: %1</source>
        <translation>um arquivo salvo não tem um nome utilizável: %1</translation>
    </message>
</context>
<context>
    <name>Launcher</name>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 não é uma pasta.</translation>
    </message>
    <message>
        <source>%1 is not a game folder: it must hold exactly one settings file (NAME.ini).</source>
        <translation>%1 não é a pasta de um jogo: ela deve conter exatamente um arquivo de configuração (NOME.ini).</translation>
    </message>
    <message>
        <source>%1 has no name to list it by.</source>
        <translation>%1 não tem um nome pelo qual ser listado.</translation>
    </message>
    <message>
        <source>Cannot make the games folder %1: %2</source>
        <translation>Não foi possível criar a pasta de jogos %1: %2</translation>
    </message>
    <message>
        <source>There is already a game named %1 in %2.</source>
        <translation>Já existe um jogo chamado %1 em %2.</translation>
    </message>
    <message>
        <source>Cannot link %1: %2</source>
        <translation>Não foi possível criar um link para %1: %2</translation>
    </message>
    <message>
        <source>Cannot copy %1 into %2.</source>
        <translation>Não foi possível copiar %1 para %2.</translation>
    </message>
    <message>
        <source>Cannot copy %1: %2</source>
        <translation>Não foi possível copiar %1: %2</translation>
    </message>
    <message>
        <source>Varneth games</source>
        <translation>Jogos do Varneth</translation>
    </message>
    <message>
        <source>The games in your games folder: choose one and play it, or add one</source>
        <translation>Os jogos da sua pasta de jogos: escolha um e jogue, ou adicione um</translation>
    </message>
    <message>
        <source>Games</source>
        <translation>Jogos</translation>
    </message>
    <message>
        <source>Each game with its opening picture; Enter or a double click plays it</source>
        <translation>Cada jogo com a sua imagem de abertura; Enter ou um clique duplo o inicia</translation>
    </message>
    <message>
        <source>&amp;Add game…</source>
        <translation>&amp;Adicionar jogo…</translation>
    </message>
    <message>
        <source>Copies a game folder into your games folder, or links to it</source>
        <translation>Copia a pasta de um jogo para a sua pasta de jogos, ou cria um link para ela</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Jogar</translation>
    </message>
    <message>
        <source>Plays the chosen game</source>
        <translation>Inicia o jogo escolhido</translation>
    </message>
    <message>
        <source>No games yet in %1. Add one with &quot;Add game…&quot;.</source>
        <translation>Ainda não há jogos em %1. Adicione um com &quot;Adicionar jogo…&quot;.</translation>
    </message>
    <message>
        <source>&amp;Games in %1:</source>
        <translation>J&amp;ogos em %1:</translation>
    </message>
    <message>
        <source>Add game: the game&apos;s folder</source>
        <translation>Adicionar jogo: a pasta do jogo</translation>
    </message>
    <message>
        <source>Add game</source>
        <translation>Adicionar jogo</translation>
    </message>
    <message>
        <source>Copy the game into your games folder, or link to it where it is?</source>
        <translation>Copiar o jogo para a sua pasta de jogos, ou criar um link para ele onde está?</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>&amp;Link</source>
        <translation>&amp;Link</translation>
    </message>
</context>
<context>
    <name>Online</name>
    <message>
        <source>the service&apos;s certificate is not trusted: give its CA with --service-ca FILE (or VARNETH_SERVICE_CA)</source>
        <translation>o certificado do serviço não é confiável: indique a sua autoridade certificadora com --service-ca ARQUIVO (ou VARNETH_SERVICE_CA)</translation>
    </message>
    <message>
        <source>warning: this game runs scripts fetched from %1 over plain HTTP: anyone on the way can change them; use an https:// service</source>
        <translation>aviso: este jogo executa scripts baixados de %1 por HTTP simples: qualquer um no caminho pode alterá-los; use um serviço https://</translation>
    </message>
</context>
<context>
    <name>PlayerMenu</name>
    <message>
        <source>&amp;Full screen</source>
        <translation>&amp;Tela cheia</translation>
    </message>
    <message>
        <source>S&amp;mooth scaling</source>
        <translation>Escala &amp;suave</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;Sistema</translation>
    </message>
    <message>
        <source>Player menu</source>
        <translation>Menu do player</translation>
    </message>
    <message>
        <source>The player&apos;s own commands around the game; Escape closes it</source>
        <translation>Os comandos do próprio player em volta do jogo; Esc o fecha</translation>
    </message>
    <message>
        <source>&amp;Read aloud</source>
        <translation>&amp;Ler em voz alta</translation>
    </message>
    <message>
        <source>&amp;Read aloud (unavailable)</source>
        <translation>&amp;Ler em voz alta (indisponível)</translation>
    </message>
    <message>
        <source>&amp;Save…</source>
        <translation>Sal&amp;var…</translation>
    </message>
    <message>
        <source>&amp;Load…</source>
        <translation>&amp;Carregar…</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Desfazer</translation>
    </message>
    <message>
        <source>&amp;Trace</source>
        <translation>&amp;Rastro</translation>
    </message>
    <message>
        <source>Lan&amp;guage</source>
        <translation>&amp;Idioma</translation>
    </message>
    <message>
        <source>Start re&amp;cording</source>
        <translation>Iniciar &amp;gravação</translation>
    </message>
    <message>
        <source>Sto&amp;p recording</source>
        <translation>&amp;Parar gravação</translation>
    </message>
</context>
<context>
    <name>QtConsentAsker</name>
    <message>
        <source>The game wants to run a program on this computer.</source>
        <translation>O jogo quer executar um programa neste computador.</translation>
    </message>
    <message>
        <source>The game wants to open a file or an address with its program.</source>
        <translation>O jogo quer abrir um arquivo ou um endereço com o seu programa.</translation>
    </message>
    <message>
        <source>Program and arguments:</source>
        <translation>Programa e argumentos:</translation>
    </message>
    <message>
        <source>File or address and arguments:</source>
        <translation>Arquivo ou endereço e argumentos:</translation>
    </message>
    <message>
        <source>A program can do anything you can do on this computer. Allow it only if you trust this game and where its files came from.</source>
        <translation>Um programa pode fazer tudo o que você pode fazer neste computador. Permita-o só se você confia neste jogo e na origem dos seus arquivos.</translation>
    </message>
    <message>
        <source>Allow once</source>
        <translation>Permitir uma vez</translation>
    </message>
    <message>
        <source>Always for this game</source>
        <translation>Sempre para este jogo</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Negar</translation>
    </message>
</context>
<context>
    <name>SaveSlots</name>
    <message>
        <source>empty</source>
        <translation>vazio</translation>
    </message>
    <message>
        <source>There is nowhere to save: the home folder is missing</source>
        <translation>Não há onde salvar: falta a pasta pessoal</translation>
    </message>
    <message>
        <source>Could not save in %1</source>
        <translation>Não foi possível salvar em %1</translation>
    </message>
    <message>
        <source>Could not load the saved game %1</source>
        <translation>Não foi possível carregar o jogo salvo %1</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Choose the slot to save the game in</source>
        <translation>Escolha a posição onde salvar o jogo</translation>
    </message>
    <message>
        <source>Choose the saved game to load</source>
        <translation>Escolha o jogo salvo a carregar</translation>
    </message>
    <message>
        <source>Slots</source>
        <translation>Posições</translation>
    </message>
    <message>
        <source>Ten slots, each with the date and place of its saved game; Enter chooses one</source>
        <translation>Dez posições, cada uma com a data e o lugar do seu jogo salvo; Enter escolhe uma</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Carregar</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nada para desfazer</translation>
    </message>
</context>
<context>
    <name>TraceWindow</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Trace</source>
        <translation>Rastro</translation>
    </message>
    <message>
        <source>Script lines</source>
        <translation>Linhas do script</translation>
    </message>
    <message>
        <source>Beside each trace line, the script&apos;s own line; a double click opens it in your editor</source>
        <translation>Ao lado de cada linha do rastro, a própria linha do script; um clique duplo a abre no seu editor</translation>
    </message>
    <message>
        <source>Could not open %1 in an editor</source>
        <translation>Não foi possível abrir %1 num editor</translation>
    </message>
    <message>
        <source>Every line the game runs, as it runs, with a search, a pause and the registers</source>
        <translation>Cada linha que o jogo executa, enquanto executa, com busca, pausa e os registradores</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Procurar:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Text to look for in the trace lines; Enter finds the next</source>
        <translation>Texto a procurar nas linhas do rastro; Enter encontra o próximo</translation>
    </message>
    <message>
        <source>P&amp;revious</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>Finds the text in an earlier line</source>
        <translation>Procura o texto numa linha anterior</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>Pró&amp;ximo</translation>
    </message>
    <message>
        <source>Finds the text in a later line</source>
        <translation>Procura o texto numa linha seguinte</translation>
    </message>
    <message>
        <source>Search result</source>
        <translation>Resultado da busca</translation>
    </message>
    <message>
        <source>&amp;Step</source>
        <translation>Pa&amp;sso</translation>
    </message>
    <message>
        <source>Runs one more line of the paused game</source>
        <translation>Executa mais uma linha do jogo pausado</translation>
    </message>
    <message>
        <source>Trace lines</source>
        <translation>Linhas do rastro</translation>
    </message>
    <message>
        <source>The lines the game has run, the newest last</source>
        <translation>As linhas que o jogo executou, a mais nova por último</translation>
    </message>
    <message>
        <source>Current line</source>
        <translation>Linha atual</translation>
    </message>
    <message>
        <source>Registers</source>
        <translation>Registradores</translation>
    </message>
    <message>
        <source>The game&apos;s registers by number, name and value; values can be edited while paused</source>
        <translation>Os registradores do jogo por número, nome e valor; os valores podem ser editados durante a pausa</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>não encontrado</translation>
    </message>
    <message>
        <source>&amp;Continue</source>
        <translation>&amp;Continuar</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>Pa&amp;usar</translation>
    </message>
    <message>
        <source>Lets the game run on</source>
        <translation>Deixa o jogo continuar</translation>
    </message>
    <message>
        <source>Stops the game at its next line</source>
        <translation>Para o jogo na sua próxima linha</translation>
    </message>
    <message>
        <source>Script %1</source>
        <translation>Script %1</translation>
    </message>
    <message>
        <source>Script %1, line %2</source>
        <translation>Script %1, linha %2</translation>
    </message>
    <message>
        <source>%1   (paused)</source>
        <translation>%1   (pausado)</translation>
    </message>
</context>
<context>
    <name>WalkRecorder</name>
    <message>
        <source>There is nowhere to save the walkthrough: the home folder is missing</source>
        <translation>Não há onde salvar o percurso: a pasta pessoal não existe</translation>
    </message>
    <message>
        <source>Could not write the walkthrough %1</source>
        <translation>Não foi possível escrever o percurso %1</translation>
    </message>
    <message>
        <source>Recording into %1 when the game starts</source>
        <translation>Gravando em %1 quando o jogo começar</translation>
    </message>
    <message>
        <source>Recording stopped: the game was loaded again; the walkthrough is in %1</source>
        <translation>Gravação parada: o jogo foi carregado de novo; o percurso está em %1</translation>
    </message>
    <message>
        <source>Recording into %1</source>
        <translation>Gravando em %1</translation>
    </message>
    <message>
        <source>Walkthrough saved in %1</source>
        <translation>Percurso salvo em %1</translation>
    </message>
</context>
<context>
    <name>varneth</name>
    <message>
        <source>Try &apos;varneth --help&apos;.</source>
        <translation>Experimente &apos;varneth --help&apos;.</translation>
    </message>
    <message>
        <source>--trace needs a file name</source>
        <translation>--trace precisa do nome de um arquivo</translation>
    </message>
    <message>
        <source>--service needs the service&apos;s address</source>
        <translation>--service precisa do endereço do serviço</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opção desconhecida %1</translation>
    </message>
    <message>
        <source>more than one game given</source>
        <translation>mais de um jogo indicado</translation>
    </message>
    <message>
        <source>there is no game folder %1</source>
        <translation>não existe a pasta de jogo %1</translation>
    </message>
    <message>
        <source>cannot read the folder %1</source>
        <translation>não foi possível ler a pasta %1</translation>
    </message>
    <message>
        <source>%1 holds no settings file (NAME.ini)</source>
        <translation>%1 não contém nenhum arquivo de configuração (NOME.ini)</translation>
    </message>
    <message>
        <source>%1 holds more than one settings file; name the one to play</source>
        <translation>%1 contém mais de um arquivo de configuração; indique o que deve ser jogado</translation>
    </message>
    <message>
        <source>no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); varneth-tool runs games without one</source>
        <translation>nenhuma tela encontrada (nem DISPLAY nem WAYLAND_DISPLAY estão definidas); o varneth-tool executa jogos sem tela</translation>
    </message>
    <message>
        <source>cannot write the trace file %1</source>
        <translation>não foi possível escrever o arquivo de rastro %1</translation>
    </message>
    <message>
        <source>could not write %1</source>
        <translation>não foi possível escrever %1</translation>
    </message>
    <message>
        <source>--service-ca needs a file of certificates</source>
        <translation>--service-ca precisa de um arquivo de certificados</translation>
    </message>
    <message>
        <source>--service-ca: cannot read %1</source>
        <translation>--service-ca: não é possível ler %1</translation>
    </message>
    <message>
        <source>Usage: varneth [--trace FILE] [--skip-opening] [--service URL] [--service-ca FILE] [GAME]
  Plays a game. GAME is the game&apos;s settings file (a path to NAME.ini), or the game&apos;s folder
  when it holds exactly one &quot;.ini&quot; file. Without GAME the settings file is the one named
  after the program in the program&apos;s folder, so a copy of the player (or a link to it)
  named &quot;demo&quot; beside &quot;demo.ini&quot; plays that game. When there is no such file either, a
  launcher window lists the games in $XDG_DATA_HOME/varneth/games/ (by default
  ~/.local/share/varneth/games/), adds new ones there and plays the one chosen.
  A game whose folder cannot be written keeps its settings and saved state in
  $XDG_DATA_HOME/varneth/saves/GAME/ instead.
  --trace FILE  write every trace line to FILE as it is produced
  --skip-opening  load the game at once, as a click on the opening picture does
  --service URL  the online service&apos;s root address (http or https); without it the
                variable VARNETH_SERVICE_ROOT, else http://localhost:8080/
  --service-ca FILE  trust the certificate authority in FILE (PEM) for an https service
                whose certificate the system does not know; without it the variable
                VARNETH_SERVICE_CA. Certificates are always verified.
  Before a game runs a program, or opens a file or an address with its program, the
  player asks: &quot;Allow once&quot;, &quot;Always for this game&quot; (kept in the player&apos;s own
  configuration) or &quot;Deny&quot; (the game then finds that the program could not start).
  --version     print the version and exit
  --help, -h    print this text and exit
  Qt&apos;s own options (for example -platform offscreen) are accepted as well.
  Exit status: 0 when the game (or the launcher) closes, even when a file could not be
  written at the end (that is reported on standard error); 2 when the command line is
  wrong, no display is found, or the game cannot be loaded.
</source>
        <translation>Uso: varneth [--trace ARQUIVO] [--skip-opening] [--service URL] [--service-ca ARQUIVO] [JOGO]
  Joga um jogo. JOGO é o arquivo de configuração do jogo (um caminho para NOME.ini), ou a
  pasta do jogo quando ela contém exatamente um arquivo &quot;.ini&quot;. Sem JOGO, o arquivo de
  configuração é o que tem o nome do programa, na pasta do programa; assim, uma cópia do
  player (ou um link para ele) chamada &quot;demo&quot; ao lado de &quot;demo.ini&quot; joga esse jogo. Quando
  também não existe esse arquivo, uma janela de início lista os jogos de
  $XDG_DATA_HOME/varneth/games/ (por padrão ~/.local/share/varneth/games/), adiciona
  novos jogos ali e joga o escolhido.
  Um jogo cuja pasta não pode ser escrita guarda a sua configuração e o seu estado salvo em
  $XDG_DATA_HOME/varneth/saves/JOGO/.
  --trace ARQUIVO  escreve cada linha do rastro em ARQUIVO à medida que é produzida
  --skip-opening  carrega o jogo de imediato, como faz um clique na imagem de abertura
  --service URL  o endereço raiz do serviço online (http ou https); sem ele, a variável
                VARNETH_SERVICE_ROOT, senão http://localhost:8080/
  --service-ca ARQUIVO  confia na autoridade certificadora de ARQUIVO (PEM) para um
                serviço https cujo certificado o sistema não conhece; sem ele, a variável
                VARNETH_SERVICE_CA. Os certificados são sempre verificados.
  Antes que um jogo execute um programa, ou abra um arquivo ou um endereço com o seu
  programa, o player pergunta: &quot;Permitir uma vez&quot;, &quot;Sempre para este jogo&quot; (guardado na
  configuração do próprio player) ou &quot;Negar&quot; (o jogo então vê que o programa não pôde
  ser iniciado).
  --version     mostra a versão e termina
  --help, -h    mostra este texto e termina
  As opções do próprio Qt (por exemplo -platform offscreen) também são aceitas.
  Código de saída: 0 quando o jogo (ou a janela de início) se fecha, mesmo quando um arquivo
  não pôde ser escrito no fim (isso é informado na saída de erros); 2 quando a linha de
  comando está errada, nenhuma tela é encontrada ou o jogo não pode ser carregado.
</translation>
    </message>
</context>
<context>
    <name>varneth-service</name>
    <message>
        <source>Usage: varneth-service [--host ADDRESS] [--port N] [--db PATH|postgresql://...]
                       [--files DIR] [--rate N] [--joins N] [--idle-days N]
                       [--trusted-proxy ADDRESS]... [--max-connections N]
                       [--per-address N] [--workers N] [--keep-alive SECONDS]
  Answers the player&apos;s online requests: notes, multiplayer groups, chat and game files.
  --host ADDRESS  the address to listen on (default 127.0.0.1)
  --port N        the port (default 8080; 0 picks a free one, printed at start)
  --db PATH       the SQLite file of the store (default $XDG_DATA_HOME/varneth/service.db)
  --db URL        a postgresql:// URL: several services may then share one database
  --files DIR     serve the game files DIR/&lt;game&gt;/&lt;name&gt; (none without it)
  --rate N        requests a second allowed to each client address (default 200;
                  0 for no limit, as behind a load balancer that limits them itself)
  --joins N       group joins a minute allowed to each client address (default 30; 0 for
                  no limit)
  --idle-days N   days after which a group without members and without writes loses its
                  registers, objects and messages (default 30; 0 keeps them for ever)
  --trusted-proxy ADDRESS
                  a reverse proxy (repeatable): for requests from it, the client&apos;s address
                  is the last X-Forwarded-For entry that is not a trusted proxy; its own
                  connections are not capped per address
  --max-connections N  open connections in all (default 10000, within the descriptor
                  limit)
  --per-address N connections open at once from one address (default 64)
  --workers N     threads that answer requests (default 16)
  --keep-alive SECONDS  idle time before a kept-alive connection is closed (default 5;
                  1 while every worker is busy or connections near their cap)
  --help, --version
See docs/service.md for every address and its replies, and for the limits.
</source>
        <translation>Uso: varneth-service [--host ENDEREÇO] [--port N] [--db CAMINHO|postgresql://...]
                     [--files PASTA] [--rate N] [--joins N] [--idle-days N]
                     [--trusted-proxy ENDEREÇO]... [--max-connections N]
                     [--per-address N] [--workers N] [--keep-alive SEGUNDOS]
  Atende aos pedidos online do player: recados, grupos multijogador, chat e arquivos de jogo.
  --host ENDEREÇO o endereço em que escutar (padrão 127.0.0.1)
  --port N        a porta (padrão 8080; 0 escolhe uma livre, mostrada no início)
  --db CAMINHO    o arquivo SQLite do armazenamento (padrão
                  $XDG_DATA_HOME/varneth/service.db)
  --db URL        uma URL postgresql://: vários serviços podem então compartilhar um banco
  --files PASTA   serve os arquivos de jogo PASTA/&lt;jogo&gt;/&lt;nome&gt; (nenhum sem ela)
  --rate N        pedidos por segundo permitidos a cada endereço de cliente (padrão 200;
                  0 para nenhum limite, como atrás de um balanceador que já os limita)
  --joins N       entradas em grupos por minuto permitidas a cada endereço de cliente
                  (padrão 30; 0 para nenhum limite)
  --idle-days N   dias após os quais um grupo sem membros e sem escritas perde seus
                  registradores, objetos e mensagens (padrão 30; 0 os guarda para sempre)
  --trusted-proxy ENDEREÇO
                  um proxy reverso (repetível): para os pedidos vindos dele, o endereço do
                  cliente é a última entrada de X-Forwarded-For que não é um proxy confiável;
                  as conexões dele não têm limite por endereço
  --max-connections N  conexões abertas ao todo (padrão 10000, dentro do limite de
                  descritores)
  --per-address N conexões abertas ao mesmo tempo a partir de um endereço (padrão 64)
  --workers N     threads que respondem aos pedidos (padrão 16)
  --keep-alive SEGUNDOS  tempo ocioso antes que uma conexão mantida seja fechada (padrão 5;
                  1 enquanto todas as threads estão ocupadas ou as conexões chegam perto do
                  limite)
  --help, --version
Veja docs/service.md para cada endereço e suas respostas, e para os limites.
</translation>
    </message>
    <message>
        <source>unknown option or missing value: %1</source>
        <translation>opção desconhecida ou valor ausente: %1</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>opção desconhecida: %1</translation>
    </message>
    <message>
        <source>bad value for %1: %2</source>
        <translation>valor inválido para %1: %2</translation>
    </message>
    <message>
        <source>%1 connections at most (the descriptor limit is %2)</source>
        <translation>no máximo %1 conexões (o limite de descritores é %2)</translation>
    </message>
    <message>
        <source>the store did not open: %1</source>
        <translation>não foi possível abrir o armazenamento: %1</translation>
    </message>
    <message>
        <source>no folder %1: no game files will be served</source>
        <translation>a pasta %1 não existe: nenhum arquivo de jogo será servido</translation>
    </message>
    <message>
        <source>cannot listen on %1 port %2: %3</source>
        <translation>não foi possível escutar em %1, porta %2: %3</translation>
    </message>
    <message>
        <source>listening on %1 (store: %2)</source>
        <translation>escutando em %1 (armazenamento: %2)</translation>
    </message>
    <message>
        <source>the server stopped with an error: %1</source>
        <translation>o servidor parou com um erro: %1</translation>
    </message>
</context>
<context>
    <name>varneth-tool</name>
    <message>
        <source>--for takes a number of milliseconds</source>
        <translation>--for recebe um número de milissegundos</translation>
    </message>
    <message>
        <source>--max-time takes a number of milliseconds</source>
        <translation>--max-time recebe um número de milissegundos</translation>
    </message>
    <message>
        <source>--service takes the service&apos;s address</source>
        <translation>--service recebe o endereço do serviço</translation>
    </message>
    <message>
        <source>--click takes X,Y</source>
        <translation>--click recebe X,Y</translation>
    </message>
    <message>
        <source>--hold takes NAME,MS</source>
        <translation>--hold recebe NOME,MS</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>opção desconhecida %1</translation>
    </message>
    <message>
        <source>run needs GAME.ini [SCRIPT]</source>
        <translation>run precisa de JOGO.ini [SCRIPT]</translation>
    </message>
    <message>
        <source>%1 is a folder; name the game&apos;s settings file in it (NAME.ini)</source>
        <translation>%1 é uma pasta; indique o arquivo de configuração do jogo dentro dela (NOME.ini)</translation>
    </message>
    <message>
        <source>--screenshot, --click, --type, --key and --hold need a build with Qt</source>
        <translation>--screenshot, --click, --type, --key e --hold precisam de uma compilação com Qt</translation>
    </message>
    <message>
        <source>could not write %1</source>
        <translation>não foi possível escrever %1</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>não foi possível ler %1</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>não foi possível escrever %1</translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 erro</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 erros</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 aviso</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 avisos</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>no key is named %1</source>
        <translation>nenhuma tecla se chama %1</translation>
    </message>
    <message>
        <source>did not run %1 (the game&apos;s programs run only with --allow-programs)</source>
        <translation>não executou %1 (os programas do jogo só rodam com --allow-programs)</translation>
    </message>
    <message>
        <source>did not open %1 (the game&apos;s programs run only with --allow-programs)</source>
        <translation>não abriu %1 (os programas do jogo só rodam com --allow-programs)</translation>
    </message>
    <message>
        <source>--service-ca: cannot read %1</source>
        <translation>--service-ca: não é possível ler %1</translation>
    </message>
    <message>
        <source>--screen takes WxH, each side from %1 to %2</source>
        <translation>--screen recebe LxA, cada lado de %1 a %2</translation>
    </message>
    <message>
        <source>Usage:
  varneth-tool run [--trace] [--for MS] [--max-time MS] [--screenshot FILE.png]
                   [--service URL] [--service-ca FILE] [--allow-programs]
                   [--screenshot-screen FILE.png] [--screen WxH]
                   [--click X,Y]... [--type TEXT]... [--key NAME]... [--hold NAME,MS]...
                   GAME.ini [SCRIPT]
      Loads the game as the player does when its opening picture is clicked (settings and
      state files), runs SCRIPT (default &quot;start&quot;) as a fresh run, lets the event loop
      run, then shuts down as the player does: settings and state files are written.
      --trace   print every trace line on standard output as it is produced
      --for MS  keep the event loop running for MS milliseconds of game time (timers
                and queued events fire; the tool does not really wait); by default the
                loop stops as soon as no event is pending. MS counts from the end of
                the lines of SCRIPT&apos;s run (and of each --click, --type and --key), and
                game time ends there whatever follows: delayed runs that recall each
                other for ever, timers, waits
      --max-time MS  end game time MS milliseconds after the start of SCRIPT (and of
                each --click, --type and --key), even inside the run&apos;s own lines: for a
                script that pauses in an endless loop
      --screenshot FILE.png  write the main window, as the player would show it after the
                run (and the clicks), to FILE.png; rendered offscreen, no display needed
      --screenshot-screen FILE.png  write the whole screen (1920x1080 offscreen unless
                --screen says otherwise) to FILE.png: every visible window in its
                stacking order (the backdrop, the main window, the floating windows, the
                one raised last above the others, the Monitor), each within its outline
      --screen WxH  the size of the offscreen screen of the window&apos;s runs (--screenshot,
                --screenshot-screen, --click, --type, --key, --hold); 1920x1080 by default
      --click X,Y  moves the pointer to X,Y of the window and presses and releases the
                left button there after the run; may be given several times, each
                followed by the event loop; a floating window over that point gets the
                click; a window that takes no input (&quot;visible= stop&quot;) gets nothing
      --type TEXT  types TEXT into the input line and presses Enter, after the run;
                while the chat is shown, into its typing field
      --key NAME  presses and releases the key NAME (&quot;Enter&quot;, &quot;Up&quot;, &quot;F1&quot;, &quot;A&quot;, ...)
                after the run; --click, --type, --key and --hold are performed in their
                order
      --hold NAME,MS  presses the key NAME, lets MS milliseconds of game time pass (the
                visor pans while an arrow is held), then releases it
      --service URL  the online service&apos;s root address; without it the variable
                VARNETH_SERVICE_ROOT, else http://localhost:8080/
      --service-ca FILE  trust the certificate authority in FILE (PEM) for an https
                service whose certificate the system does not know; without it the
                variable VARNETH_SERVICE_CA. Certificates are always verified
      --allow-programs  let the game run programs and open files and addresses with
                their programs (&quot;executar&quot;, &quot;executar#&quot;, links to addresses);
                without it they act as programs that could not be started, and
                standard error names each one
  varneth-tool scramble FILE.scp
      Writes FILE.scx, the scrambled form of the script, beside it.
  varneth-tool descramble FILE.scx
      Writes FILE.scp, the plain form of the scrambled script, beside it.
  varneth-tool keywords [--arcade] [--signatures]
      Lists every command keyword the player knows, one command family a line.
      --arcade  the keywords of the arcade&apos;s scripts (run by &quot;zonplay=&quot;) instead,
                which form a table of their own
      --signatures  one keyword a line instead, a tab, and the arguments it reads: a
                letter a slot (r register, n register given as a value, v value,
                s script, l label, p picture, t text or picture, f other file,
                c command word, * any further arguments); nothing for none
  varneth-tool keywords [--arcade] --where
      One command family a line: its keywords, a tab, and the source file that
      registers it (its home in the player&apos;s source tree).
  varneth-tool keywords --describe
      One command family a line: its keywords, a tab, and what it does, where the
      table has a description for it.
  varneth-tool lint GAME
      Reads every script of the game (GAME is its folder or its NAME.ini) without
      running it and reports, one a line as FILE:LINE: error: MESSAGE (or warning:),
      sorted by file and line: unknown commands with the nearest keywords, too many
      arguments, jumps to labels that do not exist, scripts, pictures and sounds that
      are named but missing (a name that matches only in another case is a warning),
      labels that nothing jumps to (warnings) and lines that do not decode as
      Windows-1252. Texts (text blocks, &quot;regtxt=&quot; and the language texts) are not
      read as commands; names and labels held in registers are not checked. Scripts
      named by &quot;zonplay=&quot; are checked against the arcade&apos;s keywords. Exits with 1
      when it found an error, 0 otherwise (warnings alone), 2 when GAME cannot be read.
  varneth-tool lsp
      A language server for editors (Language Server Protocol over standard input and
      output): the lint&apos;s findings as you type, completion, hover, go to definition,
      references and rename of labels, and the outline of a script. See
      docs/editors.md. Exits with 0 after the editor&apos;s &quot;shutdown&quot; and &quot;exit&quot;, 1
      otherwise.
  varneth-tool replay [--update] [--service URL] [--service-ca FILE] [--allow-programs]
                      WALK [GAME]
      Replays the walkthrough WALK (recorded by the player: its menu&apos;s &quot;Start
      recording&quot;) on a copy of the game, in the player&apos;s window rendered offscreen:
      each click, typed phrase and key at the game time at which it was recorded, the
      game&apos;s time passing without waiting. The game starts from the state files that
      the walkthrough holds. GAME (a NAME.ini or its folder) defaults to the game that
      the walkthrough names, else the walkthrough&apos;s folder. The trace is compared line
      by line with the one recorded: exits with 0 when they are the same, with 1 at the
      first difference, reported on standard output (the input, the script and line,
      what was expected, what came, and the lines around it), and with 2 when the
      walkthrough (WALK:LINE: what is wrong) or the game cannot be read. The other
      options are run&apos;s.
      --update  write the replay&apos;s trace into WALK as the expected one (exit 0)
  varneth-tool --help | -h
      Prints this text.
  varneth-tool --version
      Prints the version of the tool and of the language it speaks.
Exit status: 0 when the command did its work (for run: the run ended, even when a failure
ended it or a file could not be written at shutdown; both are reported on standard error);
1 when lint found an error or replay a difference; 2 when the command line is wrong (then
this text goes to standard error), a game or a walkthrough cannot be loaded or read, a file
cannot be read or written by scramble or descramble, a key named by --key or --hold does
not exist (checked before the game runs), or the screenshot cannot be written.
</source>
        <translation>Uso:
  varneth-tool run [--trace] [--for MS] [--max-time MS] [--screenshot ARQUIVO.png]
                   [--service URL] [--service-ca ARQUIVO] [--allow-programs]
                   [--screenshot-screen ARQUIVO.png] [--screen LxA]
                   [--click X,Y]... [--type TEXTO]... [--key NOME]... [--hold NOME,MS]...
                   JOGO.ini [SCRIPT]
      Carrega o jogo como o player faz quando se clica na imagem de abertura (arquivos de
      configuração e de estado), executa SCRIPT (por padrão &quot;start&quot;) como uma execução
      nova, deixa o laço de eventos rodar e encerra como o player: os arquivos de
      configuração e de estado são escritos.
      --trace   mostra cada linha do rastro na saída padrão à medida que é produzida
      --for MS  mantém o laço de eventos rodando por MS milissegundos de tempo de jogo (os
                temporizadores e os eventos na fila disparam; a ferramenta não espera de
                verdade); por padrão o laço para assim que não há evento pendente. MS conta
                a partir do fim das linhas da execução de SCRIPT (e de cada --click, --type
                e --key), e o tempo de jogo acaba ali, aconteça o que acontecer depois:
                execuções adiadas que se chamam para sempre, temporizadores, esperas
      --max-time MS  encerra o tempo de jogo MS milissegundos após o início de SCRIPT (e de
                cada --click, --type e --key), mesmo dentro das próprias linhas da execução:
                para um script que pausa num laço sem fim
      --screenshot ARQUIVO.png  escreve a janela principal, como o player a mostraria após a
                execução (e os cliques), em ARQUIVO.png; desenhada fora da tela, sem precisar
                de uma tela
      --screenshot-screen ARQUIVO.png  escreve a tela inteira (1920x1080 fora da tela, a
                menos que --screen diga outra coisa) em ARQUIVO.png: cada janela visível na
                sua ordem de empilhamento (o fundo, a janela principal, as janelas
                flutuantes, a erguida por último acima das outras, o Monitor), cada uma
                dentro do seu contorno
      --screen LxA  o tamanho da tela fora da tela das execuções com janela
                (--screenshot, --screenshot-screen, --click, --type, --key, --hold);
                1920x1080 por padrão
      --click X,Y  move o ponteiro para X,Y da janela e aperta e solta o botão esquerdo
                ali após a execução; pode ser dado várias vezes, cada um seguido do laço
                de eventos; uma janela flutuante sobre esse ponto recebe o clique; uma
                janela que não aceita entrada (&quot;visible= stop&quot;) não recebe nada
      --type TEXTO  digita TEXTO na linha de entrada e aperta Enter, após a execução;
                enquanto o chat é mostrado, no seu campo de digitação
      --key NOME  aperta e solta a tecla NOME (&quot;Enter&quot;, &quot;Up&quot;, &quot;F1&quot;, &quot;A&quot;, ...) após a
                execução; --click, --type, --key e --hold são feitos na sua ordem
      --hold NOME,MS  aperta a tecla NOME, deixa passar MS milissegundos de tempo de jogo
                (o visor gira enquanto uma seta é mantida), depois a solta
      --service URL  o endereço raiz do serviço online; sem ele, a variável
                VARNETH_SERVICE_ROOT, senão http://localhost:8080/
      --service-ca ARQUIVO  confia na autoridade certificadora de ARQUIVO (PEM) para um
                serviço https cujo certificado o sistema não conhece; sem ele, a variável
                VARNETH_SERVICE_CA. Os certificados são sempre verificados
      --allow-programs  deixa o jogo executar programas e abrir arquivos e endereços com
                os seus programas (&quot;executar&quot;, &quot;executar#&quot;, links para endereços); sem
                ela, eles agem como programas que não puderam ser iniciados, e a saída de
                erros cita cada um
  varneth-tool scramble ARQUIVO.scp
      Escreve ARQUIVO.scx, a forma embaralhada do script, ao lado dele.
  varneth-tool descramble ARQUIVO.scx
      Escreve ARQUIVO.scp, a forma simples do script embaralhado, ao lado dele.
  varneth-tool keywords [--arcade] [--signatures]
      Lista cada palavra-chave de comando que o player conhece, uma família de comandos
      por linha.
      --arcade  as palavras-chave dos scripts do arcade (executados por &quot;zonplay=&quot;), que
                formam uma tabela própria
      --signatures  uma palavra-chave por linha, uma tabulação e os argumentos que ela lê:
                uma letra por posição (r registrador, n registrador dado como valor,
                v valor, s script, l rótulo, p imagem, t texto ou imagem, f outro arquivo,
                c palavra de comando, * quaisquer outros argumentos); nada para nenhum
  varneth-tool keywords [--arcade] --where
      Uma família de comandos por linha: as suas palavras-chave, uma tabulação e o
      arquivo-fonte que a registra (o seu lugar no código-fonte do player).
  varneth-tool keywords --describe
      Uma família de comandos por linha: as suas palavras-chave, uma tabulação e o que
      ela faz, onde a tabela tem uma descrição para ela.
  varneth-tool lint JOGO
      Lê cada script do jogo (JOGO é a sua pasta ou o seu NOME.ini) sem executá-lo e
      informa, um por linha como ARQUIVO:LINHA: error: MENSAGEM (ou warning:), em ordem de
      arquivo e linha: comandos desconhecidos com as palavras-chave mais próximas,
      argumentos demais, saltos para rótulos que não existem, scripts, imagens e sons
      citados mas ausentes (um nome que só confere com outra caixa é um aviso), rótulos
      aos quais nada salta (avisos) e linhas que não se decodificam como Windows-1252.
      Textos (blocos de texto, &quot;regtxt=&quot; e os textos de idioma) não são lidos como
      comandos; nomes e rótulos guardados em registradores não são verificados. Scripts
      citados por &quot;zonplay=&quot; são verificados com as palavras-chave do arcade. Termina com
      1 quando encontrou um erro, 0 caso contrário (só avisos), 2 quando JOGO não pode ser
      lido.
  varneth-tool lsp
      Um servidor de linguagem para editores (Language Server Protocol na entrada e na
      saída padrão): as descobertas do lint enquanto se digita, completar, informações ao
      passar o ponteiro, ir para a definição, referências e renomeação de rótulos, e o
      esboço de um script. Veja docs/editors.md. Termina com 0 após o &quot;shutdown&quot; e o
      &quot;exit&quot; do editor, 1 caso contrário.
  varneth-tool replay [--update] [--service URL] [--service-ca ARQUIVO] [--allow-programs]
                      PERCURSO [JOGO]
      Repete o percurso PERCURSO (gravado pelo player: &quot;Iniciar gravação&quot; no seu
      menu) numa cópia do jogo, na janela do player desenhada fora da tela: cada clique,
      frase digitada e tecla no tempo de jogo em que foi gravado, o tempo do jogo passando
      sem esperar. O jogo começa dos arquivos de estado que o percurso guarda. JOGO (um
      NOME.ini ou a sua pasta) é por padrão o jogo que o percurso cita, senão a pasta do
      percurso. O rastro é comparado linha a linha com o gravado: termina com 0 quando são
      iguais, com 1 na primeira diferença, mostrada na saída padrão (a entrada, o script e
      a linha, o esperado, o obtido e as linhas em volta), e com 2 quando o percurso
      (PERCURSO:LINHA: o que está errado) ou o jogo não pode ser lido. As outras opções são
      as de run.
      --update  escreve o rastro da repetição em PERCURSO como o esperado (termina com 0)
  varneth-tool --help | -h
      Mostra este texto.
  varneth-tool --version
      Mostra a versão da ferramenta e da linguagem que ela fala.
Código de saída: 0 quando o comando fez o seu trabalho (para run: a execução terminou,
mesmo quando uma falha a encerrou ou um arquivo não pôde ser escrito no encerramento; ambos
são informados na saída de erros); 1 quando o lint encontrou um erro ou o replay uma
diferença; 2 quando a linha de comando está errada (então este texto vai para a saída de
erros), um jogo ou um percurso não pode ser carregado ou lido, um arquivo não pode ser
lido ou escrito por scramble ou descramble, uma tecla citada por --key ou --hold não
existe (verificado antes de o jogo rodar) ou a captura de tela não pode ser escrita.
</translation>
    </message>
    <message>
        <source>replay needs a build with Qt</source>
        <translation>replay precisa de uma compilação com Qt</translation>
    </message>
    <message>
        <source>not a walkthrough: its first line must be &quot;varneth walkthrough 1&quot;</source>
        <translation>não é um percurso: a sua primeira linha deve ser &quot;varneth walkthrough 1&quot;</translation>
    </message>
    <message>
        <source>a line that a walkthrough does not know</source>
        <translation>uma linha que um percurso não conhece</translation>
    </message>
    <message>
        <source>&quot;at&quot; needs a game time in milliseconds, from 0 to 604800000</source>
        <translation>&quot;at&quot; precisa de um tempo de jogo em milissegundos, de 0 a 604800000</translation>
    </message>
    <message>
        <source>this input comes before the one above it; times never go back</source>
        <translation>esta entrada vem antes da que está acima dela; os tempos nunca voltam</translation>
    </message>
    <message>
        <source>unknown input: a walkthrough knows start, click X,Y, type TEXT, key NAME, close and end</source>
        <translation>entrada desconhecida: um percurso conhece start, click X,Y, type TEXTO, key NOME, close e end</translation>
    </message>
    <message>
        <source>a click needs X,Y, each from -65535 to 65535</source>
        <translation>um clique precisa de X,Y, cada um de -65535 a 65535</translation>
    </message>
    <message>
        <source>&quot;key&quot; needs the name of one key</source>
        <translation>&quot;key&quot; precisa do nome de uma tecla</translation>
    </message>
    <message>
        <source>a state file is a plain file name ending in .rgs, .nrg, .obz or .obx</source>
        <translation>um arquivo de estado é um nome de arquivo simples terminado em .rgs, .nrg, .obz ou .obx</translation>
    </message>
    <message>
        <source>&quot;game&quot; and &quot;state&quot; come before the first input</source>
        <translation>&quot;game&quot; e &quot;state&quot; vêm antes da primeira entrada</translation>
    </message>
    <message>
        <source>the game is named twice</source>
        <translation>o jogo é citado duas vezes</translation>
    </message>
    <message>
        <source>a trace line (&quot;|&quot;) that belongs to no input or state file</source>
        <translation>uma linha de rastro (&quot;|&quot;) que não pertence a nenhuma entrada nem arquivo de estado</translation>
    </message>
    <message>
        <source>the first input must be &quot;at 0 start&quot;</source>
        <translation>a primeira entrada deve ser &quot;at 0 start&quot;</translation>
    </message>
    <message>
        <source>&quot;start&quot; comes once, as the first input</source>
        <translation>&quot;start&quot; vem uma vez, como a primeira entrada</translation>
    </message>
    <message>
        <source>nothing comes after &quot;close&quot; or &quot;end&quot;</source>
        <translation>nada vem depois de &quot;close&quot; ou &quot;end&quot;</translation>
    </message>
    <message>
        <source>the walkthrough has no input (&quot;at 0 start&quot;)</source>
        <translation>o percurso não tem entradas (&quot;at 0 start&quot;)</translation>
    </message>
    <message>
        <source>%1:%2: the trace differs after the input at line %3 (%4)</source>
        <translation>%1:%2: o rastro difere depois da entrada na linha %3 (%4)</translation>
    </message>
    <message>
        <source>the game ended before this input: the replay performed none of it</source>
        <translation>o jogo terminou antes desta entrada: a repetição não a fez</translation>
    </message>
    <message>
        <source>script %1, line %2</source>
        <translation>script %1, linha %2</translation>
    </message>
    <message>
        <source>expected:</source>
        <translation>esperado:</translation>
    </message>
    <message>
        <source>(the recorded trace of this input ends here)</source>
        <translation>(o rastro gravado desta entrada termina aqui)</translation>
    </message>
    <message>
        <source>actual:</source>
        <translation>obtido:</translation>
    </message>
    <message>
        <source>(the replay&apos;s trace of this input ends here)</source>
        <translation>(o rastro da repetição desta entrada termina aqui)</translation>
    </message>
    <message>
        <source>around it (- recorded, + replayed):</source>
        <translation>em volta (- gravado, + repetido):</translation>
    </message>
    <message>
        <source>replay needs WALK [GAME]</source>
        <translation>replay precisa de PERCURSO [JOGO]</translation>
    </message>
    <message>
        <source>cannot find the game %1 (a NAME.ini, or a folder holding one)</source>
        <translation>não encontro o jogo %1 (um NOME.ini, ou uma pasta que tenha um)</translation>
    </message>
    <message>
        <source>cannot make a temporary folder</source>
        <translation>não consigo criar uma pasta temporária</translation>
    </message>
    <message>
        <source>cannot copy the game folder of %1</source>
        <translation>não consigo copiar a pasta do jogo de %1</translation>
    </message>
    <message>
        <source>%1:%2: the game ended before this input; it has no trace now</source>
        <translation>%1:%2: o jogo terminou antes desta entrada; ela agora não tem rastro</translation>
    </message>
</context>
</TS>
