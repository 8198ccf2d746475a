-- The history of every CSA: each change of its verdict or its observation (old and new value, the row's
-- operator and moment being the audit stamp that came with it), its insertion, its confirmation and its
-- deletion, with the operator, the server's moment and the client's address. IDEVENTOHIST: 'I' insertion,
-- 'V' verdict, 'O' observation, 'C' confirmation (situation before and after), 'E' deletion. NRSEQHIST numbers the rows of one CSA from 1. DSHASHHIST is the SHA-256 (hex) of the row with
-- DSHASHANTHIST, the hash of the row before it (NULL for the first), so that a row changed behind the
-- server's back breaks the chain ("csa-server history verify"). The history outlives a deleted CSA: no
-- foreign key to SERVPREST. Rows are only ever added: the triggers below refuse every change and removal.
CREATE TABLE HISTSERVPREST (
    CDEMPRESA VARCHAR(2) NOT NULL,
    CDFUNC VARCHAR(10) NOT NULL,
    CDCLIENTE VARCHAR(21) NOT NULL,
    DTSERVPREST TIMESTAMP(3) NOT NULL,
    NRSERVPREST VARCHAR(5) NOT NULL,
    NRSEQHIST INTEGER NOT NULL,
    IDEVENTOHIST VARCHAR(1) NOT NULL,
    DSANTERIORHIST VARCHAR(2000),
    DSNOVOHIST VARCHAR(2000),
    CDOPERADOR VARCHAR(12) NOT NULL,
    DTHRHIST TIMESTAMP(3) NOT NULL,
    DSENDERECOHIST VARCHAR(100),
    DSHASHANTHIST VARCHAR(64),
    DSHASHHIST VARCHAR(64) NOT NULL,
    CONSTRAINT PK_HISTSERVPREST PRIMARY KEY (CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRSEQHIST),
    CONSTRAINT FK_HISTSERVPREST_OPERADOR FOREIGN KEY (CDOPERADOR) REFERENCES OPERADOR (CDOPERADOR),
    CONSTRAINT CK_HISTSERVPREST_SEQUENCIA CHECK (NRSEQHIST >= 1),
    CONSTRAINT CK_HISTSERVPREST_EVENTO CHECK (IDEVENTOHIST IN ('I', 'V', 'O', 'C', 'E'))
);

CREATE INDEX IX_HISTSERVPREST_MOMENTO ON HISTSERVPREST (DTHRHIST);

-- backend: sqlite
CREATE TRIGGER TR_HISTSERVPREST_ALTERACAO BEFORE UPDATE ON HISTSERVPREST
BEGIN SELECT RAISE(ABORT, 'O histórico das CSAs não pode ser alterado.'); END;

-- backend: sqlite
CREATE TRIGGER TR_HISTSERVPREST_EXCLUSAO BEFORE DELETE ON HISTSERVPREST
BEGIN SELECT RAISE(ABORT, 'O histórico das CSAs não pode ser excluído.'); END;

-- backend: postgresql
CREATE FUNCTION HISTSERVPREST_SOMENTE_INCLUSAO() RETURNS TRIGGER LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        RAISE EXCEPTION 'O histórico das CSAs não pode ser alterado.';
    END IF;
    RAISE EXCEPTION 'O histórico das CSAs não pode ser excluído.';
END
$$;

-- backend: postgresql
CREATE TRIGGER TR_HISTSERVPREST_ALTERACAO BEFORE UPDATE OR DELETE ON HISTSERVPREST
    FOR EACH ROW EXECUTE FUNCTION HISTSERVPREST_SOMENTE_INCLUSAO();

-- backend: postgresql
CREATE TRIGGER TR_HISTSERVPREST_LIMPEZA BEFORE TRUNCATE ON HISTSERVPREST
    FOR EACH STATEMENT EXECUTE FUNCTION HISTSERVPREST_SOMENTE_INCLUSAO();
