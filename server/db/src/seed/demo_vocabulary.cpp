/*
 * Supplies the fixed Portuguese vocabulary from which the demo data is built. Each accessor builds
 * its list on the first call, in a function-local static, and hands out a const reference to that
 * same list afterwards, so callers may iterate over it or index into it without copying. The plain
 * text lists go through one helper that decodes UTF-8, while the two coded catalogues keep raw
 * literal pointers and leave decoding to the code that writes them. Entries are combined into
 * longer texts with length limits elsewhere, so the length of a new entry matters as much as its
 * wording.
 */
#include "seed/demo_vocabulary.h"

namespace csa::serverdb::demo {

namespace {

// Decodes each literal explicitly as UTF-8, because the accented letters take two bytes there:
// read as Latin-1, the "é" of "José" would become two wrong characters. The source therefore has
// to stay saved as UTF-8.
QStringList words(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

const QStringList& firstNames() {
    // Initialised once, on the first call, and the language makes that safe when several threads
    // arrive together. The list then lives until the program ends, which is what makes returning a
    // reference valid.
    static const QStringList list = words({
        "Ana",      "Beatriz", "Bruna",   "Camila",  "Carolina", "Cláudia", "Daniela", "Fernanda", "Gabriela",
        "Helena",   "Isabela", "Juliana", "Larissa", "Letícia",  "Luana",   "Márcia",  "Mariana",  "Natália",
        "Patrícia", "Renata",  "Simone",  "Tatiana", "Vanessa",  "Vitória", "André",   "Antônio",  "Bruno",
        "Carlos",   "César",   "Diego",   "Eduardo", "Fábio",    "Felipe",  "Gustavo", "Henrique", "João",
        "José",     "Leandro", "Lucas",   "Luís",    "Marcelo",  "Márcio",  "Mateus",  "Otávio",   "Paulo",
        "Rafael",   "Renato",  "Rodrigo", "Sérgio",  "Thiago",
    });
    return list;
}

// personName() draws two entries and redraws the second until it differs from the first, so the
// list must keep at least two different surnames or that loop would not end. With the longest
// first names at 8 letters and the longest surnames here at 10 and 9, a full name reaches 8 + 1 +
// 10 + 1 + 9 = 28 characters.
const QStringList& surnames() {
    static const QStringList list = words({
        "Silva",     "Santos",    "Oliveira", "Souza",   "Rodrigues", "Ferreira", "Alves",      "Pereira",
        "Lima",      "Gomes",     "Costa",    "Ribeiro", "Martins",   "Carvalho", "Almeida",    "Lopes",
        "Soares",    "Fernandes", "Vieira",   "Barbosa", "Rocha",     "Dias",     "Nascimento", "Andrade",
        "Moreira",   "Nunes",     "Marques",  "Machado", "Mendes",    "Freitas",  "Cardoso",    "Ramos",
        "Gonçalves", "Santana",   "Teixeira", "Araújo",  "Castro",    "Azevedo",  "Magalhães",  "Brandão",
    });
    return list;
}

// Second half of a company's trade name, placed after a sector: "Cerâmica" and "Pantanal" give
// "Cerâmica Pantanal". The 18 sectors and 24 cores allow 432 pairs, and nothing prevents two
// clients from drawing the same one; their codes and registration numbers tell them apart.
const QStringList& companyCores() {
    static const QStringList list = words({
        "Paulista",    "Rio Verde",  "Serra Azul", "Horizonte", "Bandeirantes", "Atlântico",
        "Ipiranga",    "Guanabara",  "Pantanal",   "Cerrado",   "Araucária",    "Litoral Sul",
        "Vale do Aço", "Sertão",     "Planalto",   "Tietê",     "Capibaribe",   "Borborema",
        "Jequitibá",   "Ouro Preto", "Tropical",   "Amazônia",  "Mantiqueira",  "Itatiaia",
    });
    return list;
}

// The longest entry, "Comércio de Alimentos", has 21 characters; with a space and the 12 of
// "Bandeirantes" a trade name reaches 34, inside the limit of 50 that writeClients() applies. A
// much longer sector would start to be cut there.
const QStringList& companySectors() {
    static const QStringList list = words({
        "Metalúrgica",
        "Transportadora",
        "Distribuidora",
        "Laticínios",
        "Indústria Têxtil",
        "Construtora",
        "Farmacêutica",
        "Comércio de Alimentos",
        "Cerâmica",
        "Autopeças",
        "Agropecuária",
        "Logística",
        "Papel e Celulose",
        "Hospital",
        "Cooperativa",
        "Editora",
        "Química",
        "Supermercados",
    });
    return list;
}

// Appended to the trade name of companies only, to form the legal name. That text is not cut
// afterwards: 34 characters of trade name, a space and the 24 of "S/A Indústria e Comércio" make
// 59, so a longer suffix needs a column that can hold it.
const QStringList& legalSuffixes() {
    static const QStringList list =
        words({"Ltda", "S.A.", "Ltda - ME", "Eireli", "S/A Indústria e Comércio"});
    return list;
}

// City and state form one string, so a branch's name and its address can share a single draw and
// agree. The " - " inside an entry is also the separator used around it, as in "Avenida Brasil,
// 120 - Campinas - SP", so splitting an address on it yields three parts.
const QStringList& cities() {
    static const QStringList list = words({
        "São Paulo - SP",  "Campinas - SP",       "Ribeirão Preto - SP", "São José dos Campos - SP",
        "Santos - SP",     "Rio de Janeiro - RJ", "Niterói - RJ",        "Belo Horizonte - MG",
        "Uberlândia - MG", "Curitiba - PR",       "Londrina - PR",       "Florianópolis - SC",
        "Joinville - SC",  "Porto Alegre - RS",   "Caxias do Sul - RS",  "Goiânia - GO",
        "Brasília - DF",   "Salvador - BA",       "Recife - PE",         "Fortaleza - CE",
        "Belém - PA",      "Manaus - AM",         "Vitória - ES",        "Cuiabá - MT",
    });
    return list;
}

const QStringList& streets() {
    static const QStringList list = words({
        "Avenida Paulista",
        "Rua da Consolação",
        "Avenida Brasil",
        "Rua XV de Novembro",
        "Avenida Getúlio Vargas",
        "Rua Sete de Setembro",
        "Avenida Afonso Pena",
        "Rua das Laranjeiras",
        "Avenida Santos Dumont",
        "Rua Marechal Deodoro",
        "Avenida Presidente Vargas",
        "Rua Barão de Itapetininga",
        "Avenida João Pessoa",
    });
    return list;
}

// One entry is drawn per proposal and shared by its versions; later versions add " - revisão 1"
// and so on, so an entry should read well with that ending.
const QStringList& proposalScopes() {
    static const QStringList list = words({
        "Implantação do módulo financeiro",
        "Implantação do módulo fiscal",
        "Suporte técnico mensal",
        "Migração da base de dados",
        "Treinamento de usuários-chave",
        "Adequação à legislação tributária",
        "Integração com o sistema de folha de pagamento",
        "Consultoria em processos de estoque",
        "Manutenção evolutiva do portal",
        "Atualização de versão do sistema de gestão",
        "Auditoria de segurança da informação",
        "Implantação de nota fiscal eletrônica",
    });
    return list;
}

// Combined with the client's trade name and cut at 100 characters. The longest entry has 35, so
// even a trade name of 50 gives 35 + 3 + 50 = 88 and stays whole.
const QStringList& projectNames() {
    static const QStringList list = words({
        "Implantação ERP - Gestão Financeira",
        "Modernização do Faturamento",
        "Projeto Estoque Integrado",
        "Migração para Nuvem",
        "Portal do Cliente",
        "Conciliação Bancária Automática",
        "Projeto Logística Reversa",
        "Gestão de Contratos e Medições",
        "Escrituração Fiscal Digital",
        "Programa de Qualidade de Dados",
        "Automação da Expedição",
        "Controle de Produção por Ordem",
    });
    return list;
}

// Drawn independently for each schedule item, so one baseline can hold the same description twice;
// the item's sequence is what distinguishes them.
const QStringList& scheduleTasks() {
    static const QStringList list = words({
        "Levantamento de requisitos",
        "Desenho da solução",
        "Parametrização do sistema",
        "Carga inicial de dados",
        "Testes integrados",
        "Homologação com usuários",
        "Treinamento da equipe",
        "Acompanhamento da virada",
        "Ajustes pós-implantação",
        "Documentação técnica",
        "Configuração de relatórios gerenciais",
        "Validação de regras tributárias",
        "Revisão de cadastros",
        "Preparação do ambiente de produção",
    });
    return list;
}

const QStringList& serviceReferences() {
    static const QStringList list = words({
        "Visita técnica mensal",
        "Atendimento de chamado",
        "Reunião de acompanhamento",
        "Suporte à operação",
        "Correção de lançamentos contábeis",
        "Apoio no fechamento do mês",
        "Instalação de atualização",
        "Revisão de parâmetros fiscais",
        "Orientação aos usuários",
    });
    return list;
}

// Entries have no closing full stop, unlike those of auditRemarks(), which are complete sentences.
const QStringList& workSentences() {
    static const QStringList list = words({
        "Manutenção do servidor de aplicação",
        "Configuração das rotinas de cópia de segurança",
        "Análise dos relatórios de inventário",
        "Conferência das notas fiscais de entrada",
        "Reunião com a diretoria para validação do cronograma",
        "Treinamento dos usuários do setor de compras",
        "Ajuste na integração com o banco",
        "Correção de cadastro de produtos com código duplicado",
        "Revisão das permissões de acesso",
        "Atualização da versão do sistema e verificação pós-instalação",
        "Acompanhamento do fechamento contábil",
        "Emissão de relatório de conciliação",
        "Parametrização das alíquotas de ICMS",
        "Levantamento das necessidades da expedição",
        "Orientação sobre a geração de arquivos para o fisco",
        "Validação da importação de pedidos",
    });
    return list;
}

const QStringList& auditRemarks() {
    static const QStringList list = words({
        "Horário de saída divergente do registro da portaria.",
        "Descrição insuficiente das atividades realizadas.",
        "Atividades lançadas fora do período do turno.",
        "Proposta informada não corresponde ao serviço prestado.",
        "Falta assinatura do responsável do cliente.",
        "Horas faturadas acima do combinado na proposta.",
    });
    return list;
}

// writeProposals() picks entries by position and needs up to four different ones per proposal
// version, so the list must not shrink below four. The codes are plain ASCII, but the names hold
// accents and have to be decoded as UTF-8.
const QList<NamedCode>& serviceTypes() {
    static const QList<NamedCode> list = {
        {"001", "Consultoria técnica"},        {"002", "Implantação de sistema"},
        {"003", "Treinamento de usuários"},    {"004", "Suporte presencial"},
        {"005", "Manutenção de servidores"},   {"006", "Desenvolvimento de customização"},
        {"007", "Levantamento de requisitos"}, {"008", "Migração de dados"},
        {"009", "Auditoria de processos"},     {"010", "Acompanhamento de produção"},
        {"011", "Visita comercial técnica"},   {"012", "Homologação de versão"},
    };
    return list;
}

// The letter 'S' has separate meanings in the two flag columns, so they must not be swapped.
// Billing does not follow from the kind either: "0003" and "0005" are both 'O', yet only the first
// is billed.
const QList<GeneralActivity>& generalActivities() {
    static const QList<GeneralActivity> list = {
        {"0001", "Almoço", 'A', 'N'},
        {"0002", "Deslocamento até o cliente", 'O', 'S'},
        {"0003", "Reunião de alinhamento", 'O', 'S'},
        {"0004", "Elaboração de relatório", 'O', 'S'},
        {"0005", "Treinamento interno", 'O', 'N'},
        {"0006", "Saída eventual autorizada", 'S', 'N'},
        {"0007", "Consulta médica", 'S', 'N'},
    };
    return list;
}

} // namespace csa::serverdb::demo
